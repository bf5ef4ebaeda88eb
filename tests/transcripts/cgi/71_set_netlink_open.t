# Link 0's server type, address, source and account, 272 bytes.
cgi ask 75 --u32 0 --hex c0a80102 --u32 2101 --u32 0
cgi expect 105 --u32 1
cgi ask 71 --u32 0
dsm expect 73 size 272 --u32 0
dsm answer 73 --u32 1
cgi expect 105 --u32 1
