cgi ask 166
cgi expect 119 --u32 1
