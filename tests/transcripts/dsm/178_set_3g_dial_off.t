# Once the modem link is down the Wi-Fi stops sharing it.
dsm ask 178 --u32 0
misc expect 35 --u32 0
misc answer 35 --u32 1
dsm expect 99 --u32 1
misc expect 66 --u32 0
