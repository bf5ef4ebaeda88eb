cgi ask 73 --u32 0 --u32 1
cgi expect 105 --u32 1
cgi ask 74 --u32 0
cgi expect 68 --u32 0 --u32 1
