cgi ask 78 --u32 0
cgi expect 71 size 136 --u32 0
