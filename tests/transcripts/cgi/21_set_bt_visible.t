# Answered with id 46, not 105.
cgi ask 21 --u32 0
misc expect 51 --u32 0
misc answer 51 --u32 1
cgi expect 46 --u32 1
cgi ask 23
cgi expect 43 --u32 0
