# A forwarded query relays dsm's payload, cut or padded to 8 bytes.
cgi ask 84
dsm expect 78 size 4
dsm answer 78 --u32 11 --u32 12
cgi expect 75 size 8 --u32 11 --u32 12
