# A forwarded query relays file's payload, cut or padded to 36 bytes.
cgi ask 95
file expect 42 size 4
file answer 42 --u32 11 --u32 12 --u32 13
cgi expect 82 size 36 --u32 11 --u32 12 --u32 13
