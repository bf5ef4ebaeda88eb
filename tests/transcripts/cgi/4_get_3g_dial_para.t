cgi ask 4
cgi expect 32 size 342 --strn 64 AT --strn 64 ATD*99#
