cgi ask 414 --u32 6
cgi expect 9 size 504 --u32 9 --f32 410.125 --u8 1
