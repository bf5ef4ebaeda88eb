# dsm gets the link's caster address and returns the source list.
dsm ask 239 --u32 0
dsm expect 101 size 60 --u32 0 --u32 0 --u32 2101
dsm answer 101 --strn 12 RTCM32;CMR
dsm expect 62 size 2048 --strn 12 RTCM32;CMR
