cgi ask 167 --u32 1
cgi expect 105 --u32 1
cgi ask 166
cgi expect 119 --u32 1
# Only 1 and 2 exist.
cgi ask 167 --u32 3
cgi expect 105 --u32 2
