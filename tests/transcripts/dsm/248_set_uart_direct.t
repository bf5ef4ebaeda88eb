dsm ask 248 --u32 1
misc expect 80 --u32 1
misc answer 80 --u32 1
dsm expect 99 --u32 1
