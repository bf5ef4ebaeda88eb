# Nothing stored for the pair: zeros.
cgi ask 113 --u32 3 --u32 13
cgi expect 115 size 16 zeros
cgi ask 112 --u32 3 --u32 13 --u32 9 --u32 0
cgi expect 105 --u32 1
gnss expect 38 --u32 13 --u32 9 --u32 0
gnss expect 39 size 12 --u32 7 --u32 9
cgi ask 113 --u32 3 --u32 13
cgi expect 115 --u32 3 --u32 13 --u32 9 --u32 0
