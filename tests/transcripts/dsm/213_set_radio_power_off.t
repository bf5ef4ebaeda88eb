@conf ModuleList.misc.Radio.AutoPowerOn true
dsm ask 212
misc expect 59 --u32 1
misc answer 59 --u32 1
dsm expect 99 --u32 1
dsm ask 213
misc expect 60 size 4
misc answer 60 --u32 1
dsm expect 99 --u32 1
dsm ask 216
dsm expect 99 --u32 3
