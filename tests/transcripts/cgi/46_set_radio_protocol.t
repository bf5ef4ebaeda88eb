cgi ask 46 --u32 4
misc expect 56 --u32 4
misc answer 56 --u32 1
cgi expect 105 --u32 1
cgi ask 47
cgi expect 57 --u32 4
