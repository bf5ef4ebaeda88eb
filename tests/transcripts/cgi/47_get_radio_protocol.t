cgi ask 47
cgi expect 57 --u32 1
