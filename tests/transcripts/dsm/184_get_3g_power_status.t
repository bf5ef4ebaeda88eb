dsm ask 184
misc expect 46 size 24
misc answer 46 --u32 2
dsm expect 35 --u32 2
