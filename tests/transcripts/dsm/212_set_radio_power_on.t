# Misc gets the auto power-on switch; the radio's power state follows.
dsm ask 212
misc expect 59 --u32 0
misc answer 59 --u32 1
dsm expect 99 --u32 1
dsm ask 216
dsm expect 99 --u32 2
