cgi ask 132
cgi expect 94 --hex c0a81401
