cgi ask 82 --u32 0
cgi expect 73 size 8 --u32 0
