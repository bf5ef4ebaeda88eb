dsm ask 252 --u32 30
gnss expect 48 --u32 30
gnss answer 48 --u32 1
dsm expect 99 --u32 1
