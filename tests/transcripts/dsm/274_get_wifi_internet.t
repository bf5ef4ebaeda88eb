dsm ask 274
dsm expect 55 --u32 0
