ui ask 338 --u32 2 --u32 3
ui expect 52 --u32 1
ui ask 339 --u32 2
ui expect 77 --u32 2 --u32 3
# A type outside 1-8 is refused and the stored one stays.
ui ask 338 --u32 2 --u32 9
ui expect 52 --u32 2
ui ask 339 --u32 2
ui expect 77 --u32 2 --u32 3
