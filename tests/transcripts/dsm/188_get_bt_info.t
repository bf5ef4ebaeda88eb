# Answered with id 105 and misc's 40 bytes.
dsm ask 188
misc expect 49 size 4
misc answer 49 --strn 40 bt-name
dsm expect 105 --strn 40 bt-name
