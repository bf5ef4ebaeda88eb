cgi ask 169 --strn 26 MAKER --strn 26 ANT-X --strn 26 PROTO --strn 26 REC-Y
file expect 33 size 128
file answer 33 --u32 1
cgi expect 121 --u32 1
cgi ask 170
cgi expect 105 --u32 1
cgi ask 168
cgi expect 121 size 104 zeros
