# A forwarded query relays dsm's payload, cut or padded to 16 bytes.
cgi ask 70
dsm expect 75 size 4
dsm answer 75 --u32 11 --u32 12 --u32 13
cgi expect 69 size 16 --u32 11 --u32 12 --u32 13
