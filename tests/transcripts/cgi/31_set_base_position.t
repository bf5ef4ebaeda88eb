cgi ask 31 --u32 3 --f64 31.5 --f64 121.25 --f64 12.5
gnss expect 43 size 28 --u32 3 --f64 31.5 --f64 121.25 --f64 12.5
gnss answer 43 --u32 1
cgi expect 105 --u32 1
cgi ask 32
cgi expect 47 --u32 3 --f64 31.5 --f64 121.25 --f64 12.5
