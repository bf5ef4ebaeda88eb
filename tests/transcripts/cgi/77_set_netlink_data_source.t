cgi ask 77 --u32 0 --strn 132 MOUNT1
cgi expect 105 --u32 1
cgi ask 78 --u32 0
cgi expect 71 --u32 0 --strn 132 MOUNT1
