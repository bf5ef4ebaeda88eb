dsm ask 273 --u32 1
misc expect 66 --u32 1
misc answer 66 --u32 1
dsm expect 99 --u32 1
dsm ask 274
dsm expect 55 --u32 1
