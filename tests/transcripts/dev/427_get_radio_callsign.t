cgi ask 427 --u32 6
cgi expect 16 --u8 0 --u32 10 --strn 20 ""
