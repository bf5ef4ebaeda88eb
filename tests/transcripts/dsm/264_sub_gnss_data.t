# Stored as the port's subscription; never answered.
dsm ask 264 --u32 1 --u32 6 --u32 9 --u32 0
dsm none 300
dsm ask 192 --u32 1
dsm expect 41 --u32 6
# A second differential format replaces the first on that port.
dsm ask 264 --u32 1 --u32 2 --u32 9 --u32 0
dsm ask 192 --u32 1
dsm expect 41 --u32 2
