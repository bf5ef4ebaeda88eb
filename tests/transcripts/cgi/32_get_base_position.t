# Factory: mode "none" (1) at 0, 0, 0.
cgi ask 32
cgi expect 47 --u32 1 --f64 0 --f64 0 --f64 0
