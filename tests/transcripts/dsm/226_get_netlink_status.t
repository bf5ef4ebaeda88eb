# Forwarded to dsm itself.
dsm ask 226 --u32 0
dsm expect 75 --u32 0
dsm answer 75 --u32 1 --u32 2 --u32 3 --u32 4
dsm expect 57 --u32 1 --u32 2 --u32 3 --u32 4
