# A forwarded query relays misc's payload, cut or padded to 80 bytes.
cgi ask 19
misc expect 45 size 4
misc answer 45 --u32 11 --u32 12 --u32 13
cgi expect 41 size 80 --u32 11 --u32 12 --u32 13
