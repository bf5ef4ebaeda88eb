ui ask 330 --u32 0
dsm expect 75 --u32 0
dsm answer 75 --u32 0 --u32 1 --u32 2 --u32 3
ui expect 75 --u32 0 --u32 1 --u32 2 --u32 3
