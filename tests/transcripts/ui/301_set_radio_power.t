ui ask 301 --u32 2
misc expect 54 --u32 2
misc answer 54 --u32 1
ui expect 52 --u32 1
ui ask 302
ui expect 61 --u32 2
