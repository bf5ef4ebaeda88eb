dsm ask 189 --u8 12
gnss expect 44 --u8 12
gnss answer 44 --u32 1
dsm expect 99 --u32 1
dsm ask 190
dsm expect 39 --u8 12
