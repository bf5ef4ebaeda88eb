# A platform-2 receiver: every packet each module gets, in order. The cloud
# service starts with the board, the modem-less Wi-Fi init is the only misc
# conversation, and the platform-1 services (network script, firewall) stay out.
@startup
@hw platform2
ui expect 49 --u32 2 --u32 1
ui expect 37 --u32 2
ui expect 46 size 20
misc expect 78 --u32 52 --u32 3 --u32 0
misc expect 78 --u32 51 --u32 3 --u32 0
misc expect 63 size 48 --strn 20 GNSS-SN20001
misc expect 82 size 13
gnss expect 38 --u32 15 --u32 9 --u32 0
gnss expect 36 --u32 31
gnss expect 38 --u32 59 --u32 9 --u32 0
gnss expect 53 size 168 --str cloud.receiver.local
gnss expect 38 --u32 31 --u32 9 --u32 0
gnss expect 44 size 1
gnss expect 46 size 28
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 89 --u32 53 --u32 3 --u32 0
dsm expect 89 --u32 54 --u32 3 --u32 0
dsm expect 107 --u32 1
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 73 size 272
dsm expect 91 --u32 1 --u32 115200
dsm expect 106 size 8
dsm expect 95 size 13
file expect 35 size 40
file expect 33 size 128
file expect 46 --u32 50
file expect 40 size 212 --u32 1
file expect 40 size 212 --u32 2
file expect 40 size 212 --u32 3
file expect 40 size 212 --u32 4
file expect 40 size 212 --u32 5
file expect 40 size 212 --u32 6
file expect 40 size 212 --u32 7
file expect 40 size 212 --u32 8
file expect 45 size 13
notcalled netconfig.sh
notcalled iptables
