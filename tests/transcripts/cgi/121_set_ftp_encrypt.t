cgi ask 121 --strn 20 ftpuser --strn 20 ftppass
cgi expect 105 --u32 1
cgi ask 122
cgi expect 89 --strn 20 ftpuser --strn 20 ftppass
