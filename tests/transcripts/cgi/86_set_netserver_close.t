cgi ask 86 --u32 1
dsm expect 77 --u32 1
dsm answer 77 --u32 1
cgi expect 105 --u32 1
