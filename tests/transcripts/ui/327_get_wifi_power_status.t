@file /proc/42/stat "42 (udhcpc) S 1 42 42 0 -1"
# The Wi-Fi light is off but its DHCP client runs: the Wi-Fi is on.
ui ask 327
ui expect 79 --u32 2
