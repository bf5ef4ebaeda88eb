cgi ask 40 --u32 3
misc expect 53 --u32 3
misc answer 53 --u32 1
cgi expect 105 --u32 1
cgi ask 43
cgi expect 54 --u32 3
