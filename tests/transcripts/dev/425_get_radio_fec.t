cgi ask 425 --u32 6
cgi expect 15 --u8 0
