# Disconnect, then the Wi-Fi's internet sharing off; answered once.
ui ask 342 --u32 1
misc expect 35 size 4
misc answer 35 --u32 1
ui expect 52 --u32 1
misc expect 66 --u32 0
# A refused disconnect leaves the sharing alone.
ui ask 342 --u32 1
misc expect 35 size 4
misc answer 35 --u32 2
ui expect 52 --u32 2
misc none
