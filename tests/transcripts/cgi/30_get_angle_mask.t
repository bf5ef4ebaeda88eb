cgi ask 30
cgi expect 49 --u8 10
