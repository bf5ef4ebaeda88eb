dsm ask 222
misc expect 67 size 4
misc answer 67 --u32 1
dsm expect 99 --u32 1
