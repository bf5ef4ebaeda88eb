cgi ask 55
cgi expect 61 --u32 0
