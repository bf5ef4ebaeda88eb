cgi ask 143 --u32 1 --u32 2 --f32 1.5 --strn 32 ANT1 --strn 32 N01 --strn 32 MAKER
file expect 33 size 128 --u32 1 --u32 2 --f32 1.5 --strn 32 ANT1 --strn 32 N01 --strn 32 MAKER
file answer 33 --u32 1
cgi expect 105 --u32 1
cgi ask 144
cgi expect 116 size 112 --u32 1 --u32 2 --f32 1.5 --strn 32 ANT1 --strn 32 N01 --strn 32 MAKER
