dsm ask 197 --u32 1
gnss expect 41 --u32 1
gnss answer 41 --u32 1
dsm expect 99 --u32 1
