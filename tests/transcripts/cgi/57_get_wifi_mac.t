# A forwarded query relays misc's payload, cut or padded to 20 bytes.
cgi ask 57
misc expect 47 size 24
misc answer 47 --u32 11 --u32 12 --u32 13
cgi expect 42 size 20 --u32 11 --u32 12 --u32 13
