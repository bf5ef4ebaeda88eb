# The domestic record (platform 1) goes to dsm without its status word;
# dsm's 8 bytes are relayed and the record is stored.
cgi ask 106 --strn 32 PTU --strn 32 ID7 --u32 4800 --u32 5
dsm expect 93 size 456 --strn 32 PTU --strn 32 ID7 --u32 4800 --u32 5
dsm answer 93 --u32 1 --u32 2
cgi expect 117 --u32 1 --u32 2
cgi ask 107 --u32 1
cgi expect 118 size 460 --strn 32 PTU --strn 32 ID7 --u32 4800 --u32 5
# Two echoes in flight: each goes to dsm under its own action and each
# request gets its own answer. dsm answers the second; its record is stored;
# the first, never answered, gets zeros at its deadline (5 s).
cgi ask 106 --strn 32 PTU --strn 32 IDA --u32 9600 --u32 5
dsm expect 93 size 456 --strn 32 PTU --strn 32 IDA
cgi ask 106 --strn 32 PTU --strn 32 IDB --u32 19200 --u32 5
dsm expect 93 size 456 --strn 32 PTU --strn 32 IDB
cgi none 117
dsm answer 93 --u32 1 --u32 7
cgi expect 117 --u32 1 --u32 7
cgi ask 107 --u32 1
cgi expect 118 size 460 --strn 32 PTU --strn 32 IDB --u32 19200
cgi expect 117 within 7000 size 8 zeros
