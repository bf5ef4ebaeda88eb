cgi ask 120
cgi expect 88 size 300 zeros
