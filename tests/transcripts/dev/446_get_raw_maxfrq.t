# The production rate of raw data: the fastest rate its requesters asked for.
# The factory's requesters take 1 Hz (code 9); a stored port subscription of
# raw at 10 Hz makes it code 6.
@conf ModuleList.mng.SubPubTable "[{\"Mod\": \"dsm\", \"SubModId\": 3, \"DatType\": \"raw\", \"Frequence\": \"frq_10hz\"}]"
cgi ask 446 --u32 6
cgi expect 26 --u32 6
