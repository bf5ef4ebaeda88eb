dsm ask 211
dsm expect 48 --u32 2
