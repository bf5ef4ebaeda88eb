cgi ask 416 --u32 6
cgi expect 10 size 520 zeros
