cgi ask 138 --u32 2
ui expect 49 size 8 --u32 2
cgi expect 105 --u32 1
