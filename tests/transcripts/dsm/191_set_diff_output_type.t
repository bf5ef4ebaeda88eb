dsm ask 191 --u32 3
dsm expect 99 --u32 1
dsm ask 28 --u32 2
dsm expect 50 --u32 3
