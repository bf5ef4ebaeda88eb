@conf ModuleList.mng.SubPubTable "[{\"Mod\":\"dsm\",\"SubModId\":3,\"DatType\":\"gga\",\"Frequence\":\"frq_1hz\"}]"
# Every data type's stored frequency on the port (0 where none is stored).
dsm ask 439 --u32 2 --u32 3
dsm expect 22 size 264 --u32 3 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 9 --u32 0
