dsm ask 244 --u32 1
file expect 42 --u32 1
file answer 42 --u32 1 --u32 2
dsm expect 66 size 36 --u32 1 --u32 2
