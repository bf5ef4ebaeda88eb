# The whole block goes to gnss; never answered.
dsm ask 266 --strn 6152 RTCM-BLOCK
gnss expect 40 --strn 6152 RTCM-BLOCK
dsm none 200
# A short block is refused with a log line, never padded.
dsm ask 266 --strn 100 SHORT
gnss none 300
log contains "publish_different_data : request of 100 bytes, 6152 needed : refused"
