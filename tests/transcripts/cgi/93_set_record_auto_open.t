cgi ask 93 --u32 1 --u32 1
cgi expect 105 --u32 1
cgi ask 94 --u32 1
cgi expect 80 --u32 1 --u32 1
