cgi ask 149 --u32 1 --u32 0 --u32 1 --u32 0 --u32 1
cgi expect 105 --u32 1
cgi ask 148
cgi expect 95 --u32 1 --u32 0 --u32 1 --u32 0 --u32 1
