dsm ask 433 --u32 2 --hex 0101000100
dsm expect 2 --u32 1
