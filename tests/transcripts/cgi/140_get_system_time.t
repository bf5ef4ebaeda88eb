cgi ask 140
cgi expect 112 size 12
