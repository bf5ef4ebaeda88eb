dsm ask 193 --u8 15
gnss expect 45 --u8 15
gnss answer 45 --u32 1
dsm expect 99 --u32 1
dsm ask 194
dsm expect 40 --u8 15
