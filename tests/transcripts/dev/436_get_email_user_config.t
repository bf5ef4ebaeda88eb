cgi ask 436 --u32 6
cgi expect 20 size 120
