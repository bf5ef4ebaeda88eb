# Port 5 (radio) is stored under misc.
cgi ask 112 --u32 5 --u32 13 --u32 9 --u32 0
cgi expect 105 --u32 1
# gnss is asked for gga at 1 Hz (code 9).
gnss expect 38 --u32 13 --u32 9 --u32 0
conf ModuleList.mng.SubPubTable "[{\"Mod\": \"misc\", \"SubModId\": 5, \"DatType\": \"gga\", \"Frequence\": \"frq_1hz\"}]"
# A second differential format switches the port's first one off.
cgi ask 112 --u32 3 --u32 6 --u32 9 --u32 0
cgi expect 105 --u32 1
cgi ask 112 --u32 3 --u32 3 --u32 9 --u32 0
cgi expect 105 --u32 1
# gnss makes each format at 1 Hz, the replaced one is switched off (code 1), and
# after each dsm subscription the low-rate RTCM 3.2 output follows the ports: 1 Hz (code 9) ...
gnss expect 38 --u32 6 --u32 9 --u32 0
gnss expect 39 size 12 --u32 7 --u32 9
gnss expect 38 --u32 6 --u32 1 --u32 0
gnss expect 38 --u32 3 --u32 9 --u32 0
gnss expect 39 size 12 --u32 7 --u32 9
cgi ask 113 --u32 3 --u32 6
cgi expect 115 --u32 3 --u32 6 --u32 1 --u32 0
cgi ask 113 --u32 3 --u32 3
cgi expect 115 --u32 3 --u32 3 --u32 9 --u32 0
# ... and code 11 once a port takes RTCM 3.2 slower than every 2 s.
cgi ask 112 --u32 7 --u32 7 --u32 12 --u32 0
cgi expect 105 --u32 1
gnss expect 38 --u32 7 --u32 9 --u32 0
gnss expect 39 size 12 --u32 7 --u32 11
# A port outside 1-36 is refused.
cgi ask 112 --u32 40 --u32 13 --u32 9 --u32 0
cgi expect 105 --u32 2
