cgi ask 118
cgi expect 87 --u32 0
