cgi ask 50
misc expect 59 size 4
misc answer 59 --u32 1
cgi expect 105 --u32 1
cgi ask 51
misc expect 60 size 4
misc answer 60 --u32 1
cgi expect 105 --u32 1
cgi ask 54
cgi expect 60 --u32 3
