# A forwarded query relays misc's payload, cut or padded to 20 bytes.
cgi ask 17
misc expect 43 size 4
misc answer 43 --u32 11 --u32 12 --u32 13
cgi expect 39 size 20 --u32 11 --u32 12 --u32 13
