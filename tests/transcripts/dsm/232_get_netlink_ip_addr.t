dsm ask 232 --u32 0
dsm expect 58 --u32 0 --u32 0 --u32 2101 --u32 0 --strn 48 0.0.0.0
