cgi ask 34 --i32 1 --i32 0 --i32 1 --i32 0 --i32 1 --i32 0 --i32 1
gnss expect 46 --i32 1 --i32 0 --i32 1 --i32 0 --i32 1 --i32 0 --i32 1
gnss answer 46 --u32 1
cgi expect 105 --u32 1
cgi ask 35
cgi expect 51 --i32 1 --i32 0 --i32 1 --i32 0 --i32 1 --i32 0 --i32 1
