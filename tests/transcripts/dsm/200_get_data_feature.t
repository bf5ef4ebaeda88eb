@conf ModuleList.mng.SubPubTable "[{\"Mod\":\"dsm\",\"SubModId\":3,\"DatType\":\"gga\",\"Frequence\":\"frq_1hz\"},{\"Mod\":\"dsm\",\"SubModId\":4,\"DatType\":\"gsv\",\"Frequence\":\"frq_off\"}]"
# The switched-on subscriptions of dsm's ports.
dsm ask 200
dsm expect 71 size 804 --u32 1 --u32 3 --u32 13 --u32 9 --u32 0 --u32 0
