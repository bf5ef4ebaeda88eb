# Factory "12p5" (code 2).
cgi ask 49
cgi expect 58 --u32 2
