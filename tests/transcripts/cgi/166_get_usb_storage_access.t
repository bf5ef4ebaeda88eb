# The start-up leaves the USB port as storage.
cgi ask 166
cgi expect 119 --u32 2
