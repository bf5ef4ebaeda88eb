ui ask 453 --u32 5
ui expect 29 size 20 --u32 0 --u32 1
