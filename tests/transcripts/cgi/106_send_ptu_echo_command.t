# The domestic record (platform 1) goes to dsm without its status word;
# dsm's 8 bytes are relayed and the record is stored.
cgi ask 106 --strn 32 PTU --strn 32 ID7 --u32 4800 --u32 5
dsm expect 93 size 456 --strn 32 PTU --strn 32 ID7 --u32 4800 --u32 5
dsm answer 93 --u32 1 --u32 2
cgi expect 117 --u32 1 --u32 2
cgi ask 107 --u32 1
cgi expect 118 size 460 --strn 32 PTU --strn 32 ID7 --u32 4800 --u32 5
