cgi ask 11
misc expect 39 size 4
misc answer 39 --u32 2
cgi expect 105 --u32 2
