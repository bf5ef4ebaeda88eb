# Marker name and antenna height of record stream 1, as a set_record_para left them.
ui ask 316 --u32 1 --u32 1 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 10000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 11 --u32 1 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --f32 1.5 --strn 20 2.11 --strn 21 rec1 --strn 21 MK01 --strn 21 KRN --strn 21 KRN
ui expect 52 --u32 1
ui ask 288
ui expect 83 size 40 --strn 24 MK01 --f32 1.5
