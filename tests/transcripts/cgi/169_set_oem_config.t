# The recorder gets the antenna record with the OEM maker and type; answered with id 121.
cgi ask 169 --strn 26 MAKER --strn 26 ANT-X --strn 26 PROTO --strn 26 REC-Y
file expect 33 size 128
file answer 33 --u32 1
cgi expect 121 --u32 1
cgi ask 144
cgi expect 116 size 112
file /data/app/conf/oem.cfg contains MAKER
# A text that would add a line to the OEM file is refused before anything is sent.
cgi ask 169 --hex 4d0a58
cgi expect 121 --u32 2
file none 300
