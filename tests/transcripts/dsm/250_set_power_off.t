# Saved at once, misc powers the board down, nobody is answered.
dsm ask 250 --u32 5
misc expect 74 --u32 5
dsm none 300
