ui ask 348 --u32 1
ui expect 52 --u32 1
conf ModuleList.misc.GPRSAccount.AutoPowerOn true
