cgi ask 445 --u32 6
cgi expect 25 size 168
