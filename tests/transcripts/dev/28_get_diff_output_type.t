# Answered to the module named in the first word.
cgi ask 28 --u32 5
ui expect 50 --u32 6
