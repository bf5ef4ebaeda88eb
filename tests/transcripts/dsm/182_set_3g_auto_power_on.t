dsm ask 182 --u32 1
dsm expect 99 --u32 1
dsm ask 183
dsm expect 34 --u32 1
