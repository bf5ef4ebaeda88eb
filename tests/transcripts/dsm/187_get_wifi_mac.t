# Answered with id 104 and misc's 20 bytes.
dsm ask 187
misc expect 47 size 24
misc answer 47 --strn 20 00:11:22:33:44:55
dsm expect 104 --strn 20 00:11:22:33:44:55
