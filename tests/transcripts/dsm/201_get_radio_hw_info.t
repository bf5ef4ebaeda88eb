dsm ask 201
misc expect 58 size 4
misc answer 58 --strn 40 radio-x1
dsm expect 43 --strn 40 radio-x1
