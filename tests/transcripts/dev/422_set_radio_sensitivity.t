# Misc refuses: the previous record is put back.
dsm ask 422 --u32 2 --u32 1
misc expect 62 --u32 1 --u32 0 --u8 0 --u32 10 --strn 20 ""
misc answer 62 --u32 2
dsm expect 2 --u32 2
dsm ask 423 --u32 2
dsm expect 14 --u8 3
# Misc agrees: the changed record stays.
dsm ask 422 --u32 2 --u32 2
misc expect 62 --u32 2 --u32 0 --u8 0 --u32 10 --strn 20 ""
misc answer 62 --u32 1
dsm expect 2 --u32 1
dsm ask 423 --u32 2
dsm expect 14 --u8 2
