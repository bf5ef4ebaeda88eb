cgi ask 22 --strn 20 5678
misc expect 52 size 20 --strn 20 5678
misc answer 52 --u32 1
cgi expect 46 --u32 1
cgi ask 24
cgi expect 44 --strn 20 5678
# A PIN that would break the password file is refused before misc sees it.
cgi ask 22 --hex 31320a33
cgi expect 46 --u32 2
misc none
