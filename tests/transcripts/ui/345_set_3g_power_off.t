ui ask 345 --u32 1
misc expect 39 size 4
misc answer 39 --u32 1
ui expect 52 --u32 1
