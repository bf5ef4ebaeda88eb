dsm ask 271
dsm expect 100 --u32 1
