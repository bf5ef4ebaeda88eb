# The whole start-up of a platform-1 receiver: every packet each module gets,
# in order, with the stored values; the answers move each init on, and the
# local services come up (the stored firewall: flushed first, then its rules).
@startup
@hw platform1
@script /usr/sbin/vsftpd
@conf ModuleList.misc.NetMng.FtpEncrypt "{\"name\":\"surveyor\",\"password\":\"s3cret-pw\"}"
@file /etc/passwd "ftpold:x:1006:1006::/mnt:/bin/nologin"
@conf ModuleList.gnss.PDOP 4
@conf ModuleList.misc.Firewall.ServicePort.telnet_enable false
@conf ModuleList.misc.Firewall.ServicePort.ssh_enable false
@conf ModuleList.gnss.AngleMask 15
@conf ModuleList.gnss.BasePosition "{\"BaseMode\":\"manual\",\"B\":0.5,\"L\":2.0,\"H\":10.0}"
# The panel: language (en-us) and display time (5s), the Wi-Fi light (access
# point), the buzzer, the Wi-Fi light again once misc confirmed, the recording light.
ui expect 49 --u32 2 --u32 1
ui expect 37 --u32 2
ui expect 46 size 20
# misc: the ports' stored outputs, then Bluetooth and Wi-Fi side by side; each
# stage waits for misc.
misc expect 78 --u32 52 --u32 3 --u32 0
misc expect 78 --u32 51 --u32 3 --u32 0
misc expect 48 size 20 --str GNSS-SN10001
misc answer 48 --u32 1
misc expect 63 size 48 --strn 20 GNSS-SN10001
misc answer 63 --u32 1
ui expect 37 --u32 2
log contains "mng initialize wifi mode( AP ) success"
file /data/app/log/userlog.log contains "Wifi Connect"
misc expect 82 size 13
misc expect 51 --u32 1
misc answer 51 --u32 1
misc expect 52 size 20 --str 1234
misc answer 52 --u32 1
log contains "mng init bluetooth success"
# gnss: the raw rate (1000 ms), blh for the manager, the system time from the
# board's zda sentence, zda itself.
gnss expect 49 --u32 1000
gnss expect 38 --u32 15 --u32 7 --u32 0
gnss expect 36 --u32 31
gnss answer 36 --u32 1 --u32 31 --u32 36 --str $GPZDA,123456.00,13,12,2026,00,00*6A
called date -u -s "2026-12-13 12:34:56"
called hwclock -w
gnss expect 38 --u32 31 --u32 9 --u32 0
# The GNSS board: masks, then the base position (manual mode, latitude,
# longitude); the satellite systems and the record streams' position asks are
# sent meanwhile.
gnss expect 44 --u8 4
gnss answer 44 --u32 1
gnss expect 46 size 28
# Streams stored as recording are opened again: each asks the board for its
# position; stream 1 gets it, the recorder opens it and the recording light goes on.
gnss expect 36 size 15 zeros
gnss answer 36 --u32 1 --f64 0.5 --f64 2.0 --f64 10.0
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 36 size 15 zeros
gnss expect 45 --u8 15
gnss answer 45 --u32 1
# Stream 1 (its position answered before the angle mask) takes raw data at 1 Hz and the ephemerides at the automatic rate.
gnss expect 38 --u32 11 --u32 9 --u32 0
gnss expect 38 --u32 24 --u32 9 --u32 0
gnss expect 38 --u32 12 --u32 3 --u32 0
gnss expect 38 --u32 25 --u32 3 --u32 0
gnss expect 43 size 28 --u32 3 --f64 0.5 --f64 2.0
gnss answer 43 --u32 1
# dsm: the ports' stored outputs, the user serial ports COM1 and COM2 (the last
# answer ends the init), the protocol response mode, the user-log flags.
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 89 --u32 53 --u32 3 --u32 0
dsm expect 89 --u32 54 --u32 3 --u32 0
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 91 --u32 1 --u32 115200
dsm answer 91 --u32 1
dsm expect 91 --u32 2 --u32 115200
dsm answer 91 --u32 1
log contains "mng init user uart finished"
dsm expect 106 size 8
dsm expect 95 size 13
# Recording: base information, antenna, raw interval, the eight streams'
# parameters, the user-log flags, then stream 1 opened again.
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
file expect 40 size 212 --u32 1
file answer 40 --u32 1
ui expect 34 --u32 1
log contains "Record id 1 reopened at start-up: result 1"
# Local services of platform 1.
called netconfig.sh
file /data/app/conf/mtu.cfg contains 1500
called deluser ftpold
called killall vsftpd
called adduser -s /bin/nologin -u 1006 surveyor
file /data/config/vsftpd.conf contains local_root=/mnt
called vsftpd $root/data/config/vsftpd.conf
# The stored firewall: the chain is flushed first, then the stored rules go in.
called iptables -F
called iptables -A INPUT -p tcp --dport 23 -j DROP
called iptables -A INPUT -p tcp --dport 22 -j DROP
file /data/app/log/q19.log lacks s3cret-pw
