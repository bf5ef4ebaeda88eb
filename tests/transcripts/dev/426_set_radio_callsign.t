cgi ask 426 --u32 6 --u8 1 --u32 30 --strn 20 BASE1
misc expect 62 --u32 3 --u32 0 --u8 1 --u32 30 --strn 20 BASE1
misc answer 62 --u32 1
cgi expect 2 --u32 1
cgi ask 427 --u32 6
cgi expect 16 --u8 1 --u32 30 --strn 20 BASE1
