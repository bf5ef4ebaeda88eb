# misc's yes to a power-off marks the Wi-Fi off in the power table.
dsm ask 221
misc expect 65 --u32 1
misc answer 65 --u32 1
dsm expect 99 --u32 1
misc expect 63 size 48
ui expect 37 --u32 2
dsm ask 222
misc expect 67 size 4
misc answer 67 --u32 1
dsm expect 99 --u32 1
file /data/app/log/userlog.log contains "Wifi Disconnect"
