dsm ask 205
dsm expect 45 --u32 1
