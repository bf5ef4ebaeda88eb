dsm ask 433 --u32 2 --hex 0100010000
dsm expect 2 --u32 1
dsm ask 434 --u32 2
dsm expect 19 --hex 0100010000
