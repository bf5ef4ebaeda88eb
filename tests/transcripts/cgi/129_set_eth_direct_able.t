cgi ask 129 --u32 1
cgi expect 105 --u32 1
cgi ask 130
cgi expect 93 --u32 1
