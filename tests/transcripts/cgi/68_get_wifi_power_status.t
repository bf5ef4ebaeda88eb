cgi ask 68
cgi expect 66 --u32 3
