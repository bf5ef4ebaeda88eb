cgi ask 128
cgi expect 92 --u16 443
