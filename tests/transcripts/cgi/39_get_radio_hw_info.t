# A forwarded query relays misc's payload, cut or padded to 40 bytes.
cgi ask 39
misc expect 58 size 4
misc answer 58 --u32 11 --u32 12 --u32 13
cgi expect 53 size 40 --u32 11 --u32 12 --u32 13
