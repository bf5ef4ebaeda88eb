cgi ask 29 --u8 15
gnss expect 45 --u8 15
gnss answer 3 --u32 1
cgi expect 105 --u32 1
conf ModuleList.gnss.AngleMask 15
