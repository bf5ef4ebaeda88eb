cgi ask 13
cgi expect 35 --u32 0
