cgi ask 79 --u32 0 --strn 36 rover --strn 36 pw1
cgi expect 105 --u32 1
cgi ask 80 --u32 0
cgi expect 72 --u32 0 --strn 36 rover --strn 36 pw1
