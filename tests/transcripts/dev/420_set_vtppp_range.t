cgi ask 420 --u32 6 --u32 1 --i32 10
cgi expect 2 --u32 1
cgi ask 421 --u32 6
cgi expect 13 --u32 1 --i32 10
# A window outside 1-60 minutes is refused.
cgi ask 420 --u32 6 --u32 1 --i32 0
cgi expect 2 --u32 2
