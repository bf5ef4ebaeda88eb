dsm ask 176
dsm expect 32 size 342 --strn 64 AT --strn 64 ATD*99#
