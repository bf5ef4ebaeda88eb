cgi ask 65 --u32 1
misc expect 66 --u32 1
misc answer 66 --u32 1
cgi expect 105 --u32 1
cgi ask 66
cgi expect 62 --u32 1
