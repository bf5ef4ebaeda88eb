dsm ask 185
misc expect 42 size 4
misc answer 42 --u32 27
dsm expect 36 --u32 27
