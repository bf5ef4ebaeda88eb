# A forwarded query relays dsm's payload, cut or padded to 2048 bytes.
cgi ask 160
dsm expect 86 size 76
dsm answer 86 --u32 11 --u32 12 --u32 13
cgi expect 101 size 2048 --u32 11 --u32 12 --u32 13
