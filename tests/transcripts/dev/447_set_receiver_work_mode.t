# The work-mode switch answers its requester once, with command 28: result and
# error code. Request after the module word: h_datalink, s_datalink, work
# mode, base latitude, longitude, height, base mode.
@hw platform1
# ui names only the mode; an unknown mode has no datalinks and is refused at once.
ui ask 447 --u32 5 --u32 0 --u32 0 --u32 99 --f64 0 --f64 0 --f64 0 --u32 1
ui expect 28 --u32 2 --u32 0
# A module outside dsm, ui and cgi is refused.
misc ask 447 --u32 3 --u32 0 --u32 0 --u32 5 --f64 0 --f64 0 --f64 0 --u32 1
misc expect 28 --u32 2 --u32 0
# cgi: base on an external radio. The pseudo action starts the clearing, the
# built-in radio is off, then the base position goes to gnss and the mode is stored.
misc rule 83 83 --u32 1
gnss rule 43 43 --u32 1
cgi ask 447 --u32 6 --u32 0 --u32 0 --u32 8 --f64 0.25 --f64 1.5 --f64 30 --u32 3
misc expect 83 --u32 1
misc expect 83 --u32 1
gnss expect 43 --u32 3 --f64 0.25 --f64 1.5 --f64 30
cgi expect 28 --u32 1 --u32 0
log contains "[work mode] **********************FINISH"
# dsm gives the datalinks: a Wi-Fi station link is absent here (404); the
# requested base position is still sent, without waiting for gnss.
dsm ask 447 --u32 2 --u32 32 --u32 2 --u32 0 --f64 0.25 --f64 1.5 --f64 31 --u32 3
misc expect 83 --u32 1
gnss expect 38 --u32 6 --u32 9 --u32 0
gnss expect 38 --u32 6 --u32 1 --u32 0
gnss expect 43 --u32 3 --f64 0.25 --f64 1.5 --f64 31
dsm expect 28 --u32 2 --u32 404
gnss expect 38 --u32 6 --u32 9 --u32 0
