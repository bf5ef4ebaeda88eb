# A forwarded query relays misc's payload, cut or padded to 4 bytes.
cgi ask 14
misc expect 46 size 24
misc answer 46 --u32 11
cgi expect 36 size 4 --u32 11
