dsm ask 249
misc expect 73 size 4
misc answer 73 --u32 1 --u32 2 --u32 3 --u32 4 --u32 5
dsm expect 98 --u32 1 --u32 2 --u32 3 --u32 4 --u32 5
