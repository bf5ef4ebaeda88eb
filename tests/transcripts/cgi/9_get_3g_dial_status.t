# A forwarded query relays misc's 12-byte status.
cgi ask 9
misc expect 37 size 4
misc answer 9 --u32 1 --u32 2 --u32 3
cgi expect 34 --u32 1 --u32 2 --u32 3
