# Kind 1 the stored record, kind 2 the stored command.
cgi ask 107 --u32 1
cgi expect 118 size 460
cgi ask 107 --u32 2
cgi expect 118 size 240
# Kind 0 asks dsm whether the sensor answers; the record comes back.
cgi ask 107 --u32 0
dsm expect 94 size 32 --hex 5645525300
dsm answer 94 --u32 1
cgi expect 118 size 460
# Any other kind is not answered.
cgi ask 107 --u32 7
cgi none 300
log contains "unexpected atmos_query"
