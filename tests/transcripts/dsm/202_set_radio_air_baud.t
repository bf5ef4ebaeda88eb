# Not repeated, unlike the other radio settings.
dsm ask 202 --u32 3
misc expect 53 --u32 3
misc answer 53 --u32 1
dsm expect 99 --u32 1
misc none 300
dsm ask 203
dsm expect 44 --u32 3
