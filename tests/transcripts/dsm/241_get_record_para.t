dsm ask 241 --u32 1
dsm expect 63 size 216 --u32 1 --u32 1 --u32 0 --u32 1
dsm ask 241 --u32 0
dsm expect 63 size 216 zeros
