cgi ask 8 --u32 0
misc expect 35 size 4
misc answer 35 --u32 1
cgi expect 105 --u32 1
