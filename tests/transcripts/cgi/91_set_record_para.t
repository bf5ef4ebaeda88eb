# Stream 2 written back whole with another memory size and frequency code 9.
cgi ask 91 --u32 2 --u32 2 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 2000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 9
cgi expect 105 --u32 1
cgi ask 92 --u32 2
cgi expect 79 size 212 --u32 2 --u32 2 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 2000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 9
# A stream id outside 1-8 is refused.
cgi ask 91 --u32 9 --u32 9
cgi expect 105 --u32 2
