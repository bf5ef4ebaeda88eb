dsm ask 181
misc expect 39 size 4
misc answer 39 --u32 2
dsm expect 99 --u32 2
