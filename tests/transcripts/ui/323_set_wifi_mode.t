# Access point: command 63 with the stored access-point parameters.
ui ask 323 --u32 1
misc expect 63 size 48 --strn 20 GNSS-SN10001
misc answer 63 --u32 1
ui expect 52 --u32 1
# Client: command 64, stored once misc agrees.
ui ask 323 --u32 2
misc expect 64 --u32 0
misc answer 64 --u32 1
ui expect 52 --u32 1
ui ask 324
ui expect 78 --u32 2
# Neither: refused at once.
ui ask 323 --u32 5
ui expect 52 --u32 2
misc none
