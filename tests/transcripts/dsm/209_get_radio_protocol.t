dsm ask 209
dsm expect 47 --u32 1
