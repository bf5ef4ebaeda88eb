dsm ask 234 --u32 0
dsm expect 59 --u32 0 --strn 132 ""
# A link that does not exist: zeros.
dsm ask 234 --u32 9
dsm expect 59 size 136 zeros
