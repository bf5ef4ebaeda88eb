# Status 2 lights the data light with 5.
misc ask 397 --u32 2
ui expect 35 --u32 5
# Status 1 does nothing; any other value is logged.
misc ask 397 --u32 1
ui none
misc ask 397 --u32 9
log contains "para of status err:9"
ui none
