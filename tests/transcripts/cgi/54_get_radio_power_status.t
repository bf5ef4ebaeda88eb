# Off (3) until misc powers the radio on.
cgi ask 54
cgi expect 60 --u32 3
