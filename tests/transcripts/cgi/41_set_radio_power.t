cgi ask 41 --u32 2
misc expect 54 --u32 2
misc answer 54 --u32 1
cgi expect 105 --u32 1
