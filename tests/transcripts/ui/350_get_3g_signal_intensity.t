ui ask 350
misc expect 42 size 4
misc answer 42 --u32 23
ui expect 73 --u32 23
