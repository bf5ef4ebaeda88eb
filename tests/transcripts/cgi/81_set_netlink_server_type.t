cgi ask 81 --u32 0 --u32 2
cgi expect 105 --u32 1
cgi ask 82 --u32 0
cgi expect 73 --u32 0 --u32 2
# A type outside 1-8 is refused.
cgi ask 81 --u32 0 --u32 99
cgi expect 105 --u32 2
