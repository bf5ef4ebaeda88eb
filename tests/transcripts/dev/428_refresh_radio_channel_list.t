# Misc gets the radio's whole 561-byte parameter record.
cgi ask 428 --u32 6
misc expect 61 size 561 --u32 1 --u32 2 --u32 1 --u32 2 --f32 463.125
cgi expect 2 --u32 1
