# Base name and number default to the serial of the hardware file.
cgi ask 102
cgi expect 85 size 40 --strn 20 SN10001 --strn 20 SN10001
