dsm ask 228 --u32 0
dsm expect 74 --u32 0
dsm answer 74 --u32 1
dsm expect 99 --u32 1
