dsm ask 236 --u32 0
dsm expect 60 --u32 0 --strn 36 "" --strn 36 ""
