# The Wi-Fi as it really is, not as the last power-on said: after misc agreed
# to power it, neither its light nor any of its daemons shows it on.
cgi ask 68
cgi expect 66 --u32 3
cgi ask 62
misc expect 65 --u32 1
misc answer 65 --u32 1
cgi expect 105 --u32 1
misc expect 63 size 48
ui expect 37 --u32 2
cgi ask 68
cgi expect 66 --u32 3
