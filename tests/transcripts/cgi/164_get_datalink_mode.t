cgi ask 164
cgi expect 108 --u32 1
