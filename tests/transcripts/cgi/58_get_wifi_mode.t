cgi ask 58
cgi expect 63 --u32 1
