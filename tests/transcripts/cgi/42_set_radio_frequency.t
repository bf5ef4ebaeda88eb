cgi ask 42 --f32 450.5
misc expect 55 --f32 450.5
misc answer 55 --u32 1
cgi expect 105 --u32 1
cgi ask 45
cgi expect 56 --f32 450.5
