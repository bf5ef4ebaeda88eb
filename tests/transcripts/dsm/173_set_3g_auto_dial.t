dsm ask 173 --u32 1
dsm expect 99 --u32 1
dsm ask 174
dsm expect 31 --u32 1
