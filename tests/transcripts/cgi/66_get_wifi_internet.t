# The start-up switches sharing on: the Wi-Fi opens as an access point and a
# modem is present.
cgi ask 66
cgi expect 62 --u32 1
