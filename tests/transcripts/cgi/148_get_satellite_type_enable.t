cgi ask 148
cgi expect 95 size 20
