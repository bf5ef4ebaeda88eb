dsm ask 203
dsm expect 44 --u32 2
