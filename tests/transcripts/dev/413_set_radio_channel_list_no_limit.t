cgi ask 413 --u32 6 --u32 2 --f32 452 --u8 1 --f32 451 --u8 1
cgi expect 9 --u32 1
cgi ask 414 --u32 6
cgi expect 9 size 504 --u32 2
# A count of 0 is refused.
cgi ask 413 --u32 6 --u32 0
cgi expect 9 --u32 2
