# Recorded whole by file; the block after the sensor's 36-byte header goes to gnss.
dsm ask 277 --strn 36 PTU-HEAD --strn 6152 PTU-BLOCK
4 expect 32 --strn 36 PTU-HEAD --strn 6152 PTU-BLOCK
gnss expect 40 --strn 6152 PTU-BLOCK
dsm none 200
dsm ask 277 --strn 6000 SHORT
4 none 300
gnss none 100
