# dsm gets link 0's address (60 bytes); its list is relayed.
cgi ask 75 --u32 0 --hex c0a80102 --u32 2101 --u32 0
cgi expect 105 --u32 1
cgi ask 83 --u32 0
dsm expect 101 size 60 --u32 0 --hex c0a80102 --u32 2101
dsm answer 101 --str "STR;MOUNT1;"
cgi expect 74 size 4096 --str "STR;MOUNT1;"
log contains "source list param"
