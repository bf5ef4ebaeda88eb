# Only the automatic opening changes.
cgi ask 89 --u32 2 --u32 0 --u32 1 --u32 2101 --strn 64 n --strn 64 p --strn 64 s
cgi expect 105 --u32 1
cgi ask 87 --u32 2 --u32 1
cgi expect 105 --u32 1
cgi ask 90 --u32 2
cgi expect 77 size 228 --u32 2 --u32 1 --u32 1 --u32 2101 --strn 64 n
