cgi ask 142
cgi expect 114 size 20
