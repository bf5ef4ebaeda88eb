cgi ask 63
misc expect 67 size 4
misc answer 67 --u32 1
cgi expect 105 --u32 1
cgi ask 68
cgi expect 66 --u32 3
