# An automatic base (mode 2) goes to gnss as mode 4 and is stored once gnss agrees.
ui ask 291 --u32 2 --f64 0.5 --f64 1.5 --f64 10.0
gnss expect 43 --u32 4 --f64 0.5 --f64 1.5 --f64 10.0
gnss answer 43 --u32 1
ui expect 52 --u32 1
ui ask 290
ui expect 58 --u32 2 --f64 0.5 --f64 1.5 --f64 10.0
# A fixed base refused by gnss leaves the stored one.
ui ask 291 --u32 3 --f64 0.7 --f64 1.7 --f64 11.0
gnss expect 43 --u32 3 --f64 0.7 --f64 1.7 --f64 11.0
gnss answer 43 --u32 2
ui expect 52 --u32 2
ui ask 290
ui expect 58 --u32 2 --f64 0.5 --f64 1.5 --f64 10.0
# The automatic base started by mode 2 averages ten blh fixes, then sends gnss
# the fixed base (mode 3). The fixes come on the publish action, whose id a
# subscription of the panel's port 1 shows.
ui ask 322 --u32 1 --u32 13 --u32 9 --u32 0
gnss expect 38 --u32 13 --u32 9 --u32 0
ui expect 52 --u32 1
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss none
gnss answer 38 --u32 15 --f64 0.5 --f64 1.5 --f64 10.0 --u32 4
gnss expect 43 --u32 3 --f64 0.5 --f64 1.5 --f64 10.0
# Each fix is also recorded: the recorder gets every blh sample (file 32).
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
4 expect 32 size 6188
