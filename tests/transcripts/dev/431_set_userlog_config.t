# The start-up's own flags may still be on their way: take them first. The new
# flags are stored and passed to dsm, file and misc.
dsm skip 95
4 skip 45
misc skip 82
cgi ask 431 --u32 6 --hex 00010101010101010101010101
dsm expect 95 --hex 00010101010101010101010101
4 expect 45 --hex 00010101010101010101010101
misc expect 82 --hex 00010101010101010101010101
cgi expect 2 --u32 1
cgi ask 432 --u32 6
cgi expect 18 --hex 00010101010101010101010101
