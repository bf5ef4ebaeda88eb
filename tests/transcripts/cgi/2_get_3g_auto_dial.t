cgi ask 2
cgi expect 31 --u32 0
cgi ask 1 --u32 1
cgi expect 105 --u32 1
cgi ask 2
cgi expect 31 --u32 1
