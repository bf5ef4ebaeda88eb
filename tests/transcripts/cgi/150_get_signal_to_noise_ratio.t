cgi ask 150
cgi expect 95 size 12
