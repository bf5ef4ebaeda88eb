cgi ask 162 --u32 5 --hex c0a80106 --u32 9001
dsm expect 81 size 32 --u32 5 --hex c0a80106 --u32 9001
cgi none 300
