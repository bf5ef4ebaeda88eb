@conf ModuleList.mng.SubPubTable "[{\"Mod\":\"file\",\"SubModId\":3,\"DatType\":\"gga\",\"Frequence\":\"frq_1hz\"}]"
# Any module 1-6 may ask; it gets its own switched-on subscriptions.
cgi ask 408 --u32 4
4 expect 6 size 532 --u32 1 --u32 3 --u32 13 --u32 9 --u32 0
cgi ask 408 --u32 2
dsm expect 6 size 532 zeros
