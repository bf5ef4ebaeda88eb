cgi ask 105 --u32 1
misc expect 76 --u32 1
misc answer 76 --u32 1
cgi expect 105 --u32 1
