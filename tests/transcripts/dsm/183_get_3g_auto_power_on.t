dsm ask 183
dsm expect 34 --u32 0
