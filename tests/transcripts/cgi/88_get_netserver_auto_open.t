cgi ask 88 --u32 0
cgi expect 76 size 8 --u32 0
