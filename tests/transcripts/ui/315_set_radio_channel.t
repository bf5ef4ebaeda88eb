ui ask 315 --u32 3
ui expect 52 --u32 1
ui ask 314
ui expect 67 size 8 --u32 3
