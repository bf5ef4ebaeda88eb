@conf ModuleList.misc.Radio.AutoPowerOn true
# misc gets the stored auto power-on switch, not the request's word. A refused
# power-on leaves the radio off; an agreed one turns it on.
ui ask 309 --u32 0
misc expect 59 --u32 1
misc answer 59 --u32 2
ui expect 52 --u32 2
ui ask 313
ui expect 66 --u32 3
ui ask 309 --u32 0
misc expect 59 --u32 1
misc answer 59 --u32 1
ui expect 52 --u32 1
ui ask 313
ui expect 66 --u32 2
