@conf ModuleList.dsm.Cloud null
# The OEM customisation is stored first (customer file, antenna with the OEM
# maker and type, the cloud parameters written out), then the recorder gets
# the antenna record; its result is answered with id 121.
cgi ask 169 --strn 26 MAKER --strn 26 ANT-X --strn 26 PROTO --strn 26 REC-Y
file /data/app/conf/oem.cfg contains MAKER
file expect 33 size 128
file answer 33 --u32 1
cgi expect 121 --u32 1
conf ModuleList.dsm.Cloud.Domain cloud.receiver.local
cgi ask 144
cgi expect 116 size 112
# A text that would add a line to the OEM file is refused before anything is
# stored or sent: it was not passed on, answered with id 105.
cgi ask 169 --hex 4d0a58
cgi expect 105 --u32 2
file none 33
