cgi ask 44
cgi expect 55 --u32 1
cgi ask 41 --u32 3
misc expect 54 --u32 3
misc answer 54 --u32 1
cgi expect 105 --u32 1
cgi ask 44
cgi expect 55 --u32 3
