cgi ask 99
file expect 38 size 4
file answer 38 --u32 1
cgi expect 105 --u32 1
