# Saved at once, misc powers the board down, nobody is answered.
cgi ask 116 --u32 0
misc expect 74 --u32 8191
cgi none 300
