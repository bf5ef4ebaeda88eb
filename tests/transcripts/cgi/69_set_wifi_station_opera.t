# Answered with id 67.
cgi ask 69 --strn 32 station
misc expect 69 size 136 --strn 32 station
misc answer 69 --u32 1
cgi expect 67 --u32 1
