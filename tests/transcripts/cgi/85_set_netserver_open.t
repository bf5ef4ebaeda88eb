cgi ask 89 --u32 1 --u32 1 --u32 2 --u32 9901 --strn 64 srv --strn 64 pw --strn 64 SRC
cgi expect 105 --u32 1
cgi ask 85 --u32 1
dsm expect 76 size 228 --u32 1 --u32 1 --u32 2 --u32 9901 --strn 64 srv
dsm answer 76 --u32 1
cgi expect 105 --u32 1
