# A forwarded query relays misc's payload, cut or padded to 4 bytes.
cgi ask 16
misc expect 42 size 4
misc answer 42 --u32 11
cgi expect 38 size 4 --u32 11
