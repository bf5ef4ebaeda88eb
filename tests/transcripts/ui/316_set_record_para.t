# Stream 1 takes a whole record; its query gives it back.
ui ask 316 --u32 1 --u32 1 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 10000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 11 --u32 1 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --f32 1.5 --strn 20 2.11 --strn 21 rec1 --strn 21 MK01 --strn 21 KRN --strn 21 KRN
ui expect 52 --u32 1
ui ask 317 --u32 1
ui expect 69 --u32 1 --u32 1 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 10000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 11 --u32 1 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --f32 1.5 --strn 20 2.11 --strn 21 rec1 --strn 21 MK01 --strn 21 KRN --strn 21 KRN
# A stream outside 1..8 is refused.
ui ask 316 --u32 9 --u32 1 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 10000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 11 --u32 1 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --f32 1.5 --strn 20 2.11 --strn 21 rec1 --strn 21 MK01 --strn 21 KRN --strn 21 KRN
ui expect 52 --u32 2
