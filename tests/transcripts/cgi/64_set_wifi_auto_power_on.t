cgi ask 64 --u32 0
cgi expect 105 --u32 1
cgi ask 67
cgi expect 65 --u32 0
