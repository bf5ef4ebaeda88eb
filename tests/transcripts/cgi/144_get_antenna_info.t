cgi ask 144
cgi expect 116 size 112
