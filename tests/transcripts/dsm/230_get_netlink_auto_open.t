dsm ask 230 --u32 2
dsm expect 56 --u32 2 --u32 0
# A link that does not exist: zeros.
dsm ask 230 --u32 9
dsm expect 56 size 8 zeros
