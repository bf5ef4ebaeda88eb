cgi ask 75 --u32 0 --u32 0 --u32 2101 --u32 1 --strn 48 caster.example.net
cgi expect 105 --u32 1
cgi ask 76 --u32 0
cgi expect 70 --u32 0 --u32 0 --u32 2101 --u32 1 --strn 48 caster.example.net
