# The mount point of link 1 is what its open sends to dsm.
ui ask 331 --u32 1 --strn 132 RTCM32
ui expect 52 --u32 1
ui ask 333 --u32 1
dsm expect 73 size 272 --u32 1 --u32 0 --u32 2101 --u32 0 --strn 48 0.0.0.0 --u32 2 --strn 132 RTCM32
