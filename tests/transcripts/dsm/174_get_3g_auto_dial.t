dsm ask 174
dsm expect 31 --u32 0
