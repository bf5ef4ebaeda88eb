cgi ask 454 --u32 6 --u32 1
gnss expect 50 --u32 1
gnss answer 50 --u32 1
cgi expect 2 --u32 1
