# Misc gets the stored mode (1 access point).
dsm ask 221
misc expect 65 --u32 1
misc answer 65 --u32 1
dsm expect 99 --u32 1
