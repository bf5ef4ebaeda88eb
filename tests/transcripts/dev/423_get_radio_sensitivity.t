cgi ask 423 --u32 6
cgi expect 14 --u8 3
