# On: the DHCP client runs on interface 0; answered with id 78.
cgi ask 108 --u32 1
cgi expect 78 --u32 1
called udhcpc -i eth0
# Off: back to the stored static address.
cgi ask 108 --u32 0
cgi expect 78 --u32 1
called ifconfig eth0 192.168.10.10 netmask 255.255.255.0
cgi ask 108 --u32 5
cgi expect 78 --u32 2
