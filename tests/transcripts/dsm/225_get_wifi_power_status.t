dsm ask 225
dsm expect 54 --u32 3
