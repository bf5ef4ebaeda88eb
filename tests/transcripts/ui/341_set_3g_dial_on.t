@conf ModuleList.misc.Wifi.EnableShare true
# Off line: the dial status, then connect with the dial parameters; answered once.
ui ask 341 --u32 1
misc expect 37 size 4
misc answer 37 --u32 0 --u32 0 --u32 0
misc expect 34 size 342 --strn 64 AT --strn 64 ATD*99#
misc answer 34 --u32 1
ui expect 52 --u32 1
ui none
misc none
# On line already: done after the status.
ui ask 341 --u32 1
misc expect 37 size 4
misc answer 37 --u32 1 --u32 0 --u32 0
ui expect 52 --u32 1
misc none
# A powered Wi-Fi set to share gets the connection once the modem is on line.
ui ask 325 --u32 1
misc expect 65 size 4
misc answer 65 --u32 1
ui expect 52 --u32 1
# Powered: misc is told the stored mode (access point) and the Wi-Fi light goes on.
misc expect 63 size 48
ui expect 37 --u32 1
ui ask 341 --u32 1
misc expect 37 size 4
misc answer 37 --u32 0 --u32 0 --u32 0
misc expect 34 size 342
misc answer 34 --u32 1
ui expect 52 --u32 1
misc expect 66 --u32 1
