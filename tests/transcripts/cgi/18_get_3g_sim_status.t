# A forwarded query relays misc's payload, cut or padded to 4 bytes.
cgi ask 18
misc expect 44 size 4
misc answer 44 --u32 11
cgi expect 40 size 4 --u32 11
