cgi ask 124
cgi expect 90 --u32 0
