# misc gets the stored mode (1 access point); once it agrees, the Wi-Fi goes
# to that mode (63 with the access point) and its light shows it (2).
cgi ask 62
misc expect 65 --u32 1
misc answer 65 --u32 1
cgi expect 105 --u32 1
misc expect 63 size 48 --strn 20 GNSS-SN10001
ui expect 37 --u32 2
# A refused power-on chains nothing.
cgi ask 62
misc expect 65 --u32 1
misc answer 65 --u32 2
cgi expect 105 --u32 2
misc none 63
ui none 37
