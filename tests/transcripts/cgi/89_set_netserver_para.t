cgi ask 89 --u32 1 --u32 1 --u32 2 --u32 9901 --strn 64 srv --strn 64 pw --strn 64 SRC
cgi expect 105 --u32 1
cgi ask 90 --u32 1
cgi expect 77 size 228 --u32 1 --u32 1 --u32 2 --u32 9901 --strn 64 srv --strn 64 pw --strn 64 SRC
# A server id outside 0-4 is refused.
cgi ask 89 --u32 9 --u32 1 --u32 2 --u32 9901
cgi expect 105 --u32 2
