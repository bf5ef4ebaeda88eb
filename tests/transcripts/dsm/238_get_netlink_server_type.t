dsm ask 238 --u32 0
dsm expect 61 --u32 0 --u32 2
