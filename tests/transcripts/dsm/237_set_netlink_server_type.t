dsm ask 237 --u32 1 --u32 5
dsm expect 99 --u32 1
dsm ask 238 --u32 1
dsm expect 61 --u32 1 --u32 5
