# A forwarded query relays misc's payload, cut or padded to 4 bytes.
cgi ask 111
misc expect 71 size 4
misc answer 71 --u32 11
cgi expect 103 size 4 --u32 11
