cgi ask 421 --u32 6
cgi expect 13 --u32 1 --i32 5
