# Stream 2 read, changed (frequency code 9) and written back whole.
cgi ask 92 --u32 2
cgi expect 79 size 212 --u32 2 --u32 2
cgi ask 91 --u32 2 --u32 2 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 60 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 9
cgi expect 105 --u32 1
cgi ask 92 --u32 2
cgi expect 79 size 212 --u32 2 --u32 2 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 60 --u32 0 --u32 0 --u32 0 --u32 0 --u32 0 --u32 9
