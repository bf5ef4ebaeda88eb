@conf ModuleList.mng.SubPubTable "[{\"Mod\":\"dsm\",\"SubModId\":1,\"DatType\":\"rtcmv3\",\"Frequence\":\"frq_1hz\"}]"
# The differential format a port carries; none on port 2.
dsm ask 192 --u32 1
dsm expect 41 --u32 6
dsm ask 192 --u32 2
dsm expect 41 --u32 0
