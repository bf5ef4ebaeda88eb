cgi ask 92 --u32 1
cgi expect 79 size 212 --u32 1 --u32 1
# Stream 9 does not exist: zeros.
cgi ask 92 --u32 9
cgi expect 79 size 212 zeros
