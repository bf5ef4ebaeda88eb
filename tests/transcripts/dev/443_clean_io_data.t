# Any module 1..6 may be named: module 4 gets the answer.
cgi ask 443 --u32 4 --u32 1
file expect 2 --u32 1
