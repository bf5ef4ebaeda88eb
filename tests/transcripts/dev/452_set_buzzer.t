ui ask 452 --u32 5 --u32 1 --u32 0 --u32 0 --u32 0 --u32 0
ui expect 46 --u32 1 --u32 0 --u32 0 --u32 0 --u32 0
ui expect 2 --u32 1
ui ask 453 --u32 5
ui expect 29 size 20 --u32 0 --u32 0
