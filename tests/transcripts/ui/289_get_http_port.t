@conf ModuleList.misc.NetMng.HttpPort 8080
ui ask 289
ui expect 57 --u16 8080
