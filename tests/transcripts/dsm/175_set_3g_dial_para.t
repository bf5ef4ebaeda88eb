dsm ask 175 --strn 64 ATZ --strn 64 ATD#777 --strn 64 user --strn 64 pass --strn 64 cmnet --strn 20 "" --u8 0 --u8 0
dsm expect 99 --u32 1
dsm ask 176
dsm expect 32 size 342 --strn 64 ATZ --strn 64 ATD#777 --strn 64 user --strn 64 pass --strn 64 cmnet
