dsm ask 215
dsm expect 49 --u32 0
