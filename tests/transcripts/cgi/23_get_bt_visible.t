cgi ask 23
cgi expect 43 --u32 1
