# Once misc has powered the Wi-Fi: its stored mode (access point, 63), then
# the Wi-Fi light; the panel is answered once.
ui ask 325 --u32 1
misc expect 65 size 4
misc answer 65 --u32 1
ui expect 52 --u32 1
misc expect 63 size 48 --strn 20 GNSS-SN10001
ui expect 37 --u32 1
ui none
# A refused power-on chains nothing.
ui ask 325 --u32 1
misc expect 65 size 4
misc answer 65 --u32 2
ui expect 52 --u32 2
misc none
ui none
