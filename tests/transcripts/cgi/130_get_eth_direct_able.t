cgi ask 130
cgi expect 93 --u32 0
