dsm ask 219 --strn 20 field --u32 1 --strn 20 secret123 --u32 0
dsm expect 99 --u32 1
dsm ask 220
dsm expect 52 --strn 20 field --u32 1 --strn 20 secret123 --u32 0
# A line break in the SSID would add a line to the daemon's file: refused.
dsm ask 219 --hex 6669656c640a6b65793d31000000000000000000 --u32 1 --strn 20 secret123 --u32 0
dsm expect 99 --u32 2
