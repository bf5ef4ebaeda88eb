cgi ask 75 --u32 0 --hex c0a80102 --u32 2102 --u32 0
cgi expect 105 --u32 1
cgi ask 76 --u32 0
cgi expect 70 size 64 --u32 0 --hex c0a80102 --u32 2102 --u32 0
