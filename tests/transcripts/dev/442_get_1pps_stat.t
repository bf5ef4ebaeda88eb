cgi ask 442 --u32 6
gnss expect 52 size 1
cgi expect 24 --u8 1
