# The position the board found is stored as the base position.
gnss ask 372 --u32 2 --f64 0.6 --f64 1.6 --f64 30.0
log contains "basemode[2] b[0.600000] l[1.600000] h[30.000000]"
ui ask 290
ui expect 58 --u32 2 --f64 0.6 --f64 1.6 --f64 30.0
gnss none 300
