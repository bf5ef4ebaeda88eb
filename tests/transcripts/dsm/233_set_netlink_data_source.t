dsm ask 233 --u32 1 --strn 132 RTCM32
dsm expect 99 --u32 1
dsm ask 234 --u32 1
dsm expect 59 --u32 1 --strn 132 RTCM32
