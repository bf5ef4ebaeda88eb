# Port 0 is refused and restarts nothing.
ui ask 293 --u16 0
ui expect 52 --u32 2
# A valid port is answered first, then the web server is restarted (the
# sandbox has no web script, so the attempt is logged).
ui ask 293 --u16 8080
ui expect 52 --u32 1
log contains "web server restart"
ui ask 289
ui expect 57 --u16 8080
