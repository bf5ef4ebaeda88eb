ui ask 311 --u32 1
ui expect 52 --u32 1
conf ModuleList.misc.Radio.AutoPowerOn true
