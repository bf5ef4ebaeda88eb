ui ask 286
misc expect 71 size 4
misc answer 71 --u32 1
ui expect 55 --u32 1
