cgi ask 440 --u32 6 --u8 0
gnss expect 37 --u8 0
gnss answer 37 --strn 16 B380-7.02
cgi expect 23 --strn 16 B380-7.02
