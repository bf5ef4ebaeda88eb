cgi ask 101 --strn 20 BASE --strn 20 0007
file expect 35 --strn 20 BASE --strn 20 0007
file answer 35 --u32 1
cgi expect 105 --u32 1
cgi ask 102
cgi expect 85 --strn 20 BASE --strn 20 0007
