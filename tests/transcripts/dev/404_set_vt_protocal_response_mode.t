# Senior mode and boot recovery are stored and passed on to dsm.
ui ask 404 --u32 5 --u32 1 --u32 1
dsm expect 106 --u32 1 --u32 1
ui expect 2 --u32 1
conf ModuleList.dsm.VtProtoResponse.SeniorMode 1
conf ModuleList.dsm.VtProtoResponse.BootRecovery 1
