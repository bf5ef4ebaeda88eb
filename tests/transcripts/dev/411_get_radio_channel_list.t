@file /data/app/conf/radio_channel.cfg "L1:450.0000,R"
# The compatible plan: counts, then low, mid and high bands; a zero tail.
cgi ask 411 --u32 6
cgi expect 8 size 456 --u32 1 --u32 0 --u32 0
