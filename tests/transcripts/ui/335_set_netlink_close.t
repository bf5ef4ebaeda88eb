ui ask 335 --u32 1
dsm expect 74 --u32 1
dsm answer 74 --u32 1
ui expect 52 --u32 1
