cgi ask 139
cgi expect 107 --u32 2
cgi ask 138 --u32 3
ui expect 49 size 8 --u32 3
cgi expect 105 --u32 1
cgi ask 139
cgi expect 107 --u32 3
