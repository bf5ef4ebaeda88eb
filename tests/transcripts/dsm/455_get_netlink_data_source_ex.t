# The same record as 234, answered with id 108.
dsm ask 233 --u32 1 --strn 132 RTCM32
dsm expect 99 --u32 1
dsm ask 455 --u32 1
dsm expect 108 --u32 1 --strn 132 RTCM32
