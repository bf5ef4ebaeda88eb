cgi ask 117 --u32 1
cgi expect 105 --u32 1
cgi ask 118
cgi expect 87 --u32 1
