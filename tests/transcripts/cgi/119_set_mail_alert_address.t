cgi ask 119 --strn 100 a@example.com --strn 100 b@example.com --strn 100 ""
cgi expect 105 --u32 1
cgi ask 120
cgi expect 88 size 300 --strn 100 a@example.com --strn 100 b@example.com
# An address that would add a mail header is refused; the old ones stay.
cgi ask 119 --hex 6140620d0a4263633a2078
cgi expect 105 --u32 2
cgi ask 120
cgi expect 88 size 300 --strn 100 a@example.com
