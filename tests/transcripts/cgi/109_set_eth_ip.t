cgi ask 109 --hex c0a80b0b --hex c0a80b01 --hex ffffff00 --hex c0a80b01
cgi expect 105 --u32 1
called ifconfig eth0 192.168.11.11 netmask 255.255.255.0
called route add default gw 192.168.11.1 dev eth0
cgi ask 110
cgi expect 104 size 20 --hex c0a80b0b --hex c0a80b01 --hex ffffff00 --hex c0a80b01
# No address: refused, nothing stored.
cgi ask 109 --u32 0
cgi expect 105 --u32 2
cgi ask 110
cgi expect 104 size 20 --hex c0a80b0b
