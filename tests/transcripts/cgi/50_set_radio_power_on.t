# misc gets the stored auto power-on; its agreement marks the radio on.
cgi ask 54
cgi expect 60 --u32 3
cgi ask 50
misc expect 59 --u32 0
misc answer 59 --u32 1
cgi expect 105 --u32 1
cgi ask 54
cgi expect 60 --u32 2
