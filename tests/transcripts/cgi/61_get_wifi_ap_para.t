cgi ask 61
cgi expect 64 --strn 20 receiver --u32 2 --strn 20 12345678 --u32 1
