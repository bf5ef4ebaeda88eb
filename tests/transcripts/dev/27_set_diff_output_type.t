cgi ask 27 --u32 6 --u32 3
cgi expect 2 --u32 1
cgi ask 28 --u32 6
cgi expect 50 --u32 3
