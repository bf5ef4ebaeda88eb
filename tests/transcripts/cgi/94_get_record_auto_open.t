cgi ask 94 --u32 1
cgi expect 80 size 8 --u32 1
