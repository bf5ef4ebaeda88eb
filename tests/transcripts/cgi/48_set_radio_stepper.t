cgi ask 48 --u32 3
misc expect 57 --u32 3
misc answer 57 --u32 1
cgi expect 105 --u32 1
cgi ask 49
cgi expect 58 --u32 3
