dsm ask 233 --u32 1 --strn 132 RTCM32
dsm expect 99 --u32 1
# Everything stored for the link goes to dsm.
dsm ask 227 --u32 1
dsm expect 73 size 272 --u32 1 --u32 2 --u32 0 --u32 2101 --u32 0 --strn 64 0.0.0.0 --strn 116 RTCM32
dsm answer 73 --u32 1
dsm expect 99 --u32 1
