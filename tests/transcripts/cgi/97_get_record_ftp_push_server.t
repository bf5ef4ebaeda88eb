cgi ask 97 --u32 1
cgi expect 83 size 112 --u32 1
