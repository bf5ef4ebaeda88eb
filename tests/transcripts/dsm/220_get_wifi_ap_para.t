dsm ask 220
dsm expect 52 --strn 20 GNSS-SN10001 --u32 2 --strn 20 12345678 --u32 0
