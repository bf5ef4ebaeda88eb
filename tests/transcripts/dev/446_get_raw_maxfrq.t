cgi ask 446 --u32 6
cgi expect 26 size 4
