# Passed to dsm as it came, never answered.
cgi ask 153 --u32 4 --hex c0a80105 --u32 9000
dsm expect 81 size 32 --u32 4 --hex c0a80105 --u32 9000
cgi none 300
