dsm ask 194
dsm expect 40 --u8 10
