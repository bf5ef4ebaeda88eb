# misc answers 24 bytes; the panel's answer carries the first 20.
ui ask 287
misc expect 47 size 24
misc answer 47 --strn 24 00:11:22:33:44:55
ui expect 56 size 20 --strn 20 00:11:22:33:44:55
