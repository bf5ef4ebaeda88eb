# Add, then modify entry 0; an unknown operation is refused.
cgi ask 417 --u32 6 --u32 1 --u32 0 --f64 30.5 --f64 114.25 --f64 20
cgi expect 2 --u32 1
cgi ask 417 --u32 6 --u32 3 --u32 0 --f64 31 --f64 115 --f64 21
cgi expect 2 --u32 1
cgi ask 416 --u32 6
cgi expect 10 size 520 --u32 1 --f64 0 --f64 0 --f64 0 --f64 0 --f64 31
cgi ask 417 --u32 6 --u32 9
cgi expect 2 --u32 2
