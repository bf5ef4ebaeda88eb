# A flag other than 0 or 1 is not stored even when gnss agrees.
cgi ask 38 --u32 1 --u32 0 --u32 1
gnss expect 47 size 80 --u32 1 --u32 0 --u32 1
gnss answer 47 --u32 1
cgi expect 105 --u32 1
cgi ask 38 --u32 7
gnss expect 47 size 80 --u32 7
gnss answer 47 --u32 1
cgi expect 105 --u32 1
cgi ask 37
cgi expect 52 size 80 --u32 1 --u32 0 --u32 1
