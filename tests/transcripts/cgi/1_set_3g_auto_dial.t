# A direct setting: stored, answered 1.
cgi ask 1 --u32 1
cgi expect 105 --u32 1
conf ModuleList.misc.GPRSAccount.AutoDial true
