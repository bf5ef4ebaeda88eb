# Serial and hardware code of the hardware file.
cgi ask 145
cgi expect 97 size 108 --strn 20 SN10001 --strn 20 1001110035220
