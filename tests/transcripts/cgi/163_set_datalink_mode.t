# Stored, never answered.
cgi ask 163 --u32 3
cgi none 300
cgi ask 164
cgi expect 108 --u32 3
# A mode outside 1-4 is not stored.
cgi ask 163 --u32 9
cgi none 300
cgi ask 164
cgi expect 108 --u32 3
