# The start-up names the access point after the receiver's serial number.
cgi ask 61
cgi expect 64 --strn 20 GNSS-SN10001 --u32 2 --strn 20 12345678 --u32 1
