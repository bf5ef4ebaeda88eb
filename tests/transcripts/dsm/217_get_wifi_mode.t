dsm ask 217
dsm expect 51 --u32 1
