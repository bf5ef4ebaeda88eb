ui ask 309 --u32 1
misc expect 59 size 4
misc answer 59 --u32 1
ui expect 52 --u32 1
ui ask 310 --u32 1
misc expect 60 size 4
misc answer 60 --u32 1
ui expect 52 --u32 1
ui ask 313
ui expect 66 --u32 3
