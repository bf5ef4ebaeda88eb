# A platform-2 receiver: the cloud service starts with the board, and the
# platform-1 services (network script, firewall) stay out.
@startup
@hw platform2
gnss expect 53 size 168 --str cloud.receiver.local
dsm expect 107 --u32 1
gnss expect 44 size 1
ui expect 46 size 20
notcalled netconfig.sh
notcalled iptables
