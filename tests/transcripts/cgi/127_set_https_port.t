cgi ask 127 --u16 8443
cgi expect 105 --u32 1
cgi ask 128
cgi expect 92 --u16 8443
