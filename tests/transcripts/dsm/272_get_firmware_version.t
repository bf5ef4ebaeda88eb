dsm ask 272
dsm expect 103 --strn 250 1.5.41
