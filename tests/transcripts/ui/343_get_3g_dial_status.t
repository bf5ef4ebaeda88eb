ui ask 343
misc expect 37 size 4
misc answer 37 --u32 1 --u32 2 --u32 3
ui expect 81 --u32 1 --u32 2 --u32 3
