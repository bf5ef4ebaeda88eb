# A forwarded query relays misc's payload, cut or padded to 40 bytes.
cgi ask 20
misc expect 49 size 4
misc answer 49 --u32 11 --u32 12 --u32 13
cgi expect 45 size 40 --u32 11 --u32 12 --u32 13
