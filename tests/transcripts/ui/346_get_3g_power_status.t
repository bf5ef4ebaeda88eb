ui ask 346
misc expect 46 size 24
misc answer 46 --u32 2 --strn 20 LTE
ui expect 80 size 24 --u32 2 --strn 20 LTE
