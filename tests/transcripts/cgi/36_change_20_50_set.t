@hw platform2
# Port 3 takes raw data at 50 Hz, port 4 at 1 Hz; stream 2 records at 50 Hz.
cgi ask 112 --u32 3 --u32 11 --u32 4 --u32 0
cgi expect 105 --u32 1
cgi ask 112 --u32 4 --u32 11 --u32 9 --u32 0
cgi expect 105 --u32 1
# gnss makes raw at 1 Hz for port 4 (50 Hz waits for the 20/50 switch), and the
# low-rate RTCM 3.2 output follows the ports.
gnss expect 39 size 12 --u32 7 --u32 9
gnss expect 38 --u32 11 --u32 9 --u32 0
gnss expect 39 size 12 --u32 7 --u32 9
cgi ask 91 --u32 2 --u32 2 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 1000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 4
cgi expect 105 --u32 1
# To 20 Hz: gnss and file get the rate in Hz, the open stream is closed and reopened.
cgi ask 36 --u32 5
gnss expect 49 --u32 20
# The raw data of the ports and the reopened stream follow at 20 Hz (code 5).
gnss expect 38 --u32 11 --u32 5 --u32 0
gnss expect 38 --u32 11 --u32 5 --u32 0
gnss expect 38 --u32 12 --u32 15 --u32 0
gnss expect 38 --u32 25 --u32 3 --u32 0
gnss expect 38 --u32 11 --u32 5 --u32 0
gnss expect 38 --u32 11 --u32 5 --u32 0
file expect 46 --u32 20
file expect 41 --u32 2
file expect 40 size 212 --u32 2
cgi expect 2 --u32 1
cgi ask 113 --u32 3 --u32 11
cgi expect 115 --u32 3 --u32 11 --u32 5 --u32 0
cgi ask 113 --u32 4 --u32 11
cgi expect 115 --u32 4 --u32 11 --u32 9 --u32 0
cgi ask 92 --u32 2
cgi expect 79 size 212 --u32 2 --u32 2 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 1000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 5
# Stream 1 (5 s) was left alone.
cgi ask 92 --u32 1
cgi expect 79 size 212 --u32 1 --u32 1 --u32 0 --u32 1 --u32 0 --u32 1 --u32 0 --u32 0 --u32 2016 --u32 6 --u32 1 --u32 10 --u32 30 --u32 1440 --u32 10000 --u32 0 --u32 1 --u32 0 --u32 1 --u32 11
# A code other than 4 or 5 is refused with id 2.
cgi ask 36 --u32 9
cgi expect 2 --u32 2
