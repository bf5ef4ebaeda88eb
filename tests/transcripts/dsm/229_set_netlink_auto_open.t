dsm ask 229 --u32 1 --u32 1
dsm expect 99 --u32 1
dsm ask 230 --u32 1
dsm expect 56 --u32 1 --u32 1
dsm ask 230 --u32 0
dsm expect 56 --u32 0 --u32 0
