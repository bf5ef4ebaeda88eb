ui ask 349 --u32 1
ui expect 52 --u32 1
conf ModuleList.misc.GPRSAccount.AutoDial true
