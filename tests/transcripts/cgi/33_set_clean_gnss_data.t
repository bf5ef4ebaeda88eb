cgi ask 33 --u32 1
gnss expect 41 --u32 1
gnss answer 41 --u32 1
cgi expect 105 --u32 1
