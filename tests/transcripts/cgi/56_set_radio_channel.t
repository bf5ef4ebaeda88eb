cgi ask 56 --u32 2
cgi expect 105 --u32 1
cgi ask 55
cgi expect 61 --u32 2
