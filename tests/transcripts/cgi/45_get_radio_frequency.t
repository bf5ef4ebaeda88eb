cgi ask 45
cgi expect 56 --f32 463.125
