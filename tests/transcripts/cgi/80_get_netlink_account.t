cgi ask 80 --u32 0
cgi expect 72 size 76 --u32 0
