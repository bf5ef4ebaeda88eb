cgi ask 53
cgi expect 59 --u32 0
