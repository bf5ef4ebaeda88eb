# Disconnect, then the Wi-Fi stops sharing the modem's link; answered once.
cgi ask 8 --u32 0
misc expect 35 size 4
misc answer 35 --u32 1
cgi expect 105 --u32 1
misc expect 66 --u32 0
# A refused disconnect leaves the sharing alone.
cgi ask 8 --u32 0
misc expect 35 size 4
misc answer 35 --u32 2
cgi expect 105 --u32 2
misc none 66
