cgi ask 123 --u32 1
cgi expect 105 --u32 1
cgi ask 124
cgi expect 90 --u32 1
