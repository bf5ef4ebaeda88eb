cgi ask 100 --u32 3
file expect 39 --u32 3
file answer 39 --u32 1
cgi expect 105 --u32 1
