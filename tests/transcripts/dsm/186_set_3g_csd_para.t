# Only the circuit-switched fields change; the rest of the dial record stays.
dsm ask 186 --strn 20 13800000000 --u8 1 --u8 1
dsm expect 99 --u32 1
dsm ask 176
dsm expect 32 size 342 --strn 64 AT --strn 64 ATD*99#
conf ModuleList.misc.GPRSAccount.csdNum "\"13800000000\""
conf ModuleList.misc.GPRSAccount.csdBaseMode "\"base\""
