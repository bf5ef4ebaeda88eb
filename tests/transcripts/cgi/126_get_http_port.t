cgi ask 126
cgi expect 91 --u16 80
