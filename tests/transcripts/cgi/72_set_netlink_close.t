cgi ask 72 --u32 0
dsm expect 74 --u32 0
dsm answer 74 --u32 1
cgi expect 105 --u32 1
