dsm ask 242 --u32 1 --u32 0
dsm expect 99 --u32 1
dsm ask 243 --u32 1
dsm expect 64 --u32 1 --u32 0
