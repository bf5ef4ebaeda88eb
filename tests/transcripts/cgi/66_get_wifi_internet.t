cgi ask 66
cgi expect 62 --u32 0
