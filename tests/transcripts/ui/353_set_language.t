# Language and show time together.
ui ask 353 --u32 1 --u32 3
ui expect 52 --u32 1
ui ask 354
ui expect 86 size 40 --u32 1 --u32 3
# A language outside 1-7 changes neither.
ui ask 353 --u32 9 --u32 2
ui expect 52 --u32 2
ui ask 354
ui expect 86 size 40 --u32 1 --u32 3
