# Off (3) at start; misc's yes to a power-off keeps it off, a power-on turns it on.
ui ask 327
ui expect 79 --u32 3
ui ask 325 --u32 1
misc expect 65 size 4
misc answer 65 --u32 1
ui expect 52 --u32 1
# Powered: misc is told the stored mode (access point) and the Wi-Fi light goes on.
misc expect 63 size 48
ui expect 37 --u32 1
ui ask 327
ui expect 79 --u32 2
