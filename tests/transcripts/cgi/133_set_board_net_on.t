cgi ask 133 --u32 1
misc expect 81 --u32 1
misc answer 81 --u32 1
cgi expect 105 --u32 1
