ui ask 305 --u32 2
misc expect 56 --u32 2
misc answer 56 --u32 1
ui expect 52 --u32 1
ui ask 306
ui expect 63 --u32 2
