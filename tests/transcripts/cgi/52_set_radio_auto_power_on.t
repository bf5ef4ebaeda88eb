cgi ask 52 --u32 1
cgi expect 105 --u32 1
cgi ask 53
cgi expect 59 --u32 1
