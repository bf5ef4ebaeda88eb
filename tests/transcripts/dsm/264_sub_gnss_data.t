# Stored as the port's subscription; never answered.
dsm ask 264 --u32 1 --u32 6 --u32 9 --u32 0
# gnss makes it at 1 Hz; the low-rate RTCM 3.2 output follows the ports.
gnss expect 38 --u32 6 --u32 9 --u32 0
gnss expect 39 size 12 --u32 7 --u32 9
dsm none 300
dsm ask 192 --u32 1
dsm expect 41 --u32 6
# A second differential format replaces the first on that port.
dsm ask 264 --u32 1 --u32 2 --u32 9 --u32 0
gnss expect 38 --u32 6 --u32 1 --u32 0
gnss expect 38 --u32 2 --u32 9 --u32 0
gnss expect 39 size 12 --u32 7 --u32 9
dsm ask 192 --u32 1
dsm expect 41 --u32 2
