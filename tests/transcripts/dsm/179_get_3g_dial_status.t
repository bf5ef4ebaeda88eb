dsm ask 179
misc expect 37 size 4
misc answer 37 --u32 1 --u32 2 --u32 3
dsm expect 33 --u32 1 --u32 2 --u32 3
