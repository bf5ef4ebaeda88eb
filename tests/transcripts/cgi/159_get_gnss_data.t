# The height of a blh sample less the antenna's phase-centre height (1 m
# measured to the phase centre).
@hw platform2
@conf ModuleList.gnss.AntennaInfo.ant_method "\"phase_center\""
@conf ModuleList.gnss.AntennaInfo.ant_height 1.0
cgi ask 159 --u32 15
gnss expect 36 --u32 15
gnss answer 36 --u32 1 --u32 15 --f64 0.5 --f64 1.5 --f64 20.0
cgi expect 100 size 6156 --u32 1 --u32 15 --f64 0.5 --f64 1.5 --f64 19.0
# gnss has none: a zero answer.
cgi ask 159 --u32 17
gnss expect 36 --u32 17
gnss answer 36 --u32 3 --u32 17
cgi expect 100 size 6156 zeros
# Data id 0 is refused at once.
cgi ask 159 --u32 0
cgi expect 100 size 6156 zeros
gnss none
