# Accepted by gnss: answered 1, then stored.
cgi ask 25 --u8 12
gnss expect 44 --u8 12
gnss answer 3 --u32 1
cgi expect 105 --u32 1
conf ModuleList.gnss.PDOP 12
cgi ask 26
cgi expect 48 --u8 12
# Refused by gnss: the owner's result relayed, the value kept.
cgi ask 25 --u8 3
gnss expect 44 --u8 3
gnss answer 3 --u32 2
cgi expect 105 --u32 2
cgi ask 26
cgi expect 48 --u8 12
# Two in flight: each gets its own action and its own answer.
cgi ask 25 --u8 4
cgi ask 25 --u8 5
gnss expect 44 --u8 4
gnss answer 3 --u32 1
gnss expect 44 --u8 5
gnss answer 3 --u32 1
cgi expect 105 --u32 1
cgi expect 105 --u32 1
