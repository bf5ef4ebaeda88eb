dsm ask 190
dsm expect 39 --u8 6
