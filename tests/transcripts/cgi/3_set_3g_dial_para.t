# The whole 342-byte dial record is stored and read back.
cgi ask 3 --strn 64 AT+CGATT --strn 64 ATD*98# --strn 64 user --strn 64 secret --strn 64 cmnet
cgi expect 105 --u32 1
cgi ask 4
cgi expect 32 size 342 --strn 64 AT+CGATT --strn 64 ATD*98# --strn 64 user --strn 64 secret --strn 64 cmnet
# A text that would add a line to the dial script is refused; the record stays.
cgi ask 3 --hex 41540a415448
cgi expect 105 --u32 2
cgi ask 4
cgi expect 32 size 342 --strn 64 AT+CGATT
