# A forwarded query relays misc's payload, cut or padded to 20 bytes.
cgi ask 115
misc expect 73 size 4
misc answer 73 --u32 11 --u32 12 --u32 13
cgi expect 106 size 20 --u32 11 --u32 12 --u32 13
