dsm ask 235 --u32 1 --strn 36 user --strn 36 pw
dsm expect 99 --u32 1
dsm ask 236 --u32 1
dsm expect 60 --u32 1 --strn 36 user --strn 36 pw
