@conf ModuleList.misc.Wifi.ClientParam.Flag 1
# misc gets the stored mode (2 client, set first); once it agrees, the Wi-Fi
# goes to that mode (64 with the client flag) and its light shows it (4).
dsm ask 218 --u32 2
misc expect 64 --u32 1
misc answer 64 --u32 1
dsm expect 99 --u32 1
dsm ask 221
misc expect 65 --u32 2
misc answer 65 --u32 1
dsm expect 99 --u32 1
misc expect 64 --u32 1
ui expect 37 --u32 4
file /data/app/log/userlog.log contains "Wifi Connect"
