# The hardware information: the factory file's serial and code, then what the
# hardware description decoded (the same layout as the device stream's 253).
cgi ask 145
cgi expect 97 --strn 20 SN10001 --strn 20 1001110035220 --strn 20 UB380 --strn 20 hx --strn 20 UL865 --u32 1 --u32 1
