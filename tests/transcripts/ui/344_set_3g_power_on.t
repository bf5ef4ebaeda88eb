# Dial switch, band and the dial parameters go with the power-on.
ui ask 344 --u32 1
misc expect 38 size 352 --u32 0 --u32 3 --strn 64 AT --strn 64 ATD*99#
misc answer 38 --u32 1
ui expect 52 --u32 1
