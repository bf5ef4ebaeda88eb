# The hardware information in the same layout as the web's 145.
dsm ask 253
dsm expect 70 --strn 20 SN10001 --strn 20 1001110035220 --strn 20 UB380 --strn 20 hx --strn 20 UL865 --u32 1 --u32 1
