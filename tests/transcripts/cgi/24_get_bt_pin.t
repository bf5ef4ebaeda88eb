cgi ask 24
cgi expect 44 --strn 20 1234
