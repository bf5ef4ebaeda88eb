# Client mode goes to misc as command 64; access point mode as 63 with the stored access point.
dsm ask 218 --u32 2
misc expect 64 size 4
misc answer 64 --u32 1
dsm expect 99 --u32 1
dsm ask 217
dsm expect 51 --u32 2
dsm ask 218 --u32 1
misc expect 63 --strn 20 GNSS-SN10001 --u32 2 --strn 20 12345678 --u32 1
misc answer 63 --u32 1
dsm expect 99 --u32 1
# Neither mode: refused at once.
dsm ask 218 --u32 7
dsm expect 99 --u32 2
