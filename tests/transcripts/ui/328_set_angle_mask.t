ui ask 328 --u8 12
gnss expect 45 --u8 12
gnss answer 45 --u32 1
ui expect 52 --u32 1
ui ask 352
ui expect 71 --u8 12
