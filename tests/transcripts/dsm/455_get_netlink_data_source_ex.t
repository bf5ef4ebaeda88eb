@conf ModuleList.dsm.Link.1.DataSource "RTCM32"
dsm ask 455 --u32 1
dsm expect 108 --u32 1 --strn 132 RTCM32
