ui ask 307 --u32 3
misc expect 57 --u32 3
misc answer 57 --u32 1
ui expect 52 --u32 1
ui ask 308
ui expect 64 --u32 3
