dsm ask 214 --u32 1
dsm expect 99 --u32 1
dsm ask 215
dsm expect 49 --u32 1
