cgi ask 165 --u32 1
misc expect 80 --u32 1
misc answer 80 --u32 1
cgi expect 105 --u32 1
