cgi ask 26
cgi expect 48 --u8 6
