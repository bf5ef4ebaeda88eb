cgi ask 67
cgi expect 65 --u32 1
