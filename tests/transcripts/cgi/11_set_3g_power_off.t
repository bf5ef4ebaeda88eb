@conf ModuleList.misc.GPRSAccount.AutoPowerOn true
# The start-up's modem init is still waiting for misc: a user who powers the
# modem off takes it over, the init is stopped first.
cgi ask 11
misc expect 39 size 4
misc answer 39 --u32 2
cgi expect 105 --u32 2
log contains "user stop 3g initialization process"
