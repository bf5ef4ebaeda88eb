cgi ask 441 --u32 6 --u8 0
gnss expect 51 --u8 0
cgi expect 2 --u32 1
cgi ask 442 --u32 6
gnss expect 52
cgi expect 24 --u8 0
