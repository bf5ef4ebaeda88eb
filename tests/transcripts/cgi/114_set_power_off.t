# Saved, misc powers down with the requester's code, nobody is answered.
cgi ask 114 --u32 5
misc expect 74 --u32 5
cgi none 300
