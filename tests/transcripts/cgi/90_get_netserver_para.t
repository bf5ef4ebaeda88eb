cgi ask 90 --u32 0
cgi expect 77 size 228 --u32 0
