cgi ask 122
cgi expect 89 size 40 zeros
