cgi ask 35
cgi expect 51 size 28 --i32 1 --i32 1
