@conf ModuleList.misc.Wifi.EnableShare true
# Off line: the dial status, then connect with the dial parameters; answered once.
dsm ask 177 --u32 1
misc expect 37 size 4
misc answer 37 --u32 0 --u32 0 --u32 0
misc expect 34 size 342 --strn 64 AT --strn 64 ATD*99#
misc answer 34 --u32 1
dsm expect 99 --u32 1
dsm none 99
misc none 66
# On line already: done after the status, with no second dial.
dsm ask 177 --u32 1
misc expect 37 size 4
misc answer 37 --u32 1 --u32 0 --u32 0
dsm expect 99 --u32 1
misc none 34
# A refused connect is the answer.
dsm ask 177 --u32 1
misc expect 37 size 4
misc answer 37 --u32 0 --u32 0 --u32 0
misc expect 34 size 342
misc answer 34 --u32 2
dsm expect 99 --u32 2
