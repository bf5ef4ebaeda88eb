# The start-up's own subscription of blh may still be on its way: take it first.
gnss skip 38 300
cgi ask 158 --u32 3 --u32 13 --u32 9
gnss expect 38 --u32 3 --u32 13 --u32 9
cgi none 300
