dsm ask 243 --u32 1
dsm expect 64 --u32 1 --u32 1
