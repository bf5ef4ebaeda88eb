cgi ask 74 --u32 0
cgi expect 68 size 8 --u32 0
# A link that does not exist answers zeros.
cgi ask 74 --u32 77
cgi expect 68 size 8 zeros
