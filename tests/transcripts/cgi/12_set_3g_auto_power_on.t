cgi ask 12 --u32 1
cgi expect 105 --u32 1
cgi ask 13
cgi expect 35 --u32 1
conf ModuleList.misc.GPRSAccount.AutoPowerOn true
