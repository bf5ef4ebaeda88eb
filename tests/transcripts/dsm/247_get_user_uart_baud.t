dsm ask 247 --u32 2
dsm expect 102 --u32 2 --u32 115200
