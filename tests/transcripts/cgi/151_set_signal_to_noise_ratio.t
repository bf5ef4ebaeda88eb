cgi ask 151 --u32 0 --u32 1 --u32 0
cgi expect 105 --u32 1
cgi ask 150
cgi expect 95 --u32 0 --u32 1 --u32 0
