@file /proc/uptime "3725.50 100.00"
# 3725 s: 1 h 2 min 5 s.
cgi ask 141
cgi expect 113 --u32 1 --u32 2 --u32 5
