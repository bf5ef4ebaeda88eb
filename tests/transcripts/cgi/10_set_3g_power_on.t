# Auto dial, band mode and the dial record, 352 bytes.
cgi ask 10
misc expect 38 size 352 --u32 0 --u32 3 --strn 64 AT --strn 64 ATD*99#
misc answer 38 --u32 1
cgi expect 105 --u32 1
