# Misc gets the auto-dial switch, the band mode and the dial record.
dsm ask 180
misc expect 38 size 352 --u32 0 --u32 3 --strn 64 AT --strn 64 ATD*99#
misc answer 38 --u32 1
dsm expect 99 --u32 1
