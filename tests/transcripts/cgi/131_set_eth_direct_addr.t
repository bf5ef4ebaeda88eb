cgi ask 131 --hex c0a81e01
cgi expect 105 --u32 1
cgi ask 132
cgi expect 94 --hex c0a81e01
