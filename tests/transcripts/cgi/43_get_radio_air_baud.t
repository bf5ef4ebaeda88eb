# Factory 9600 (code 2).
cgi ask 43
cgi expect 54 --u32 2
