# A forwarded query relays misc's payload, cut or padded to 20 bytes.
cgi ask 15
misc expect 41 size 4
misc answer 41 --u32 11 --u32 12 --u32 13
cgi expect 37 size 20 --u32 11 --u32 12 --u32 13
