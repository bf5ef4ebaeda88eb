cgi ask 158 --u32 3 --u32 13 --u32 9
gnss expect 38 --u32 3 --u32 13 --u32 9
cgi none 300
