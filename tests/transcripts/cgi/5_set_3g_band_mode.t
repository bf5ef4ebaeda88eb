cgi ask 5 --u32 5
misc expect 40 --u32 5
misc answer 40 --u32 1
cgi expect 105 --u32 1
cgi ask 6
cgi expect 33 --u32 5
# Refused by misc: the stored mode stays.
cgi ask 5 --u32 1
misc expect 40 --u32 1
misc answer 40 --u32 2
cgi expect 105 --u32 2
cgi ask 6
cgi expect 33 --u32 5
