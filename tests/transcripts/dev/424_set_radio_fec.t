ui ask 424 --u32 5 --u32 1
misc expect 62 --u32 3 --u32 1 --u8 0 --u32 10 --strn 20 ""
misc answer 62 --u32 1
ui expect 2 --u32 1
ui ask 425 --u32 5
ui expect 15 --u8 1
