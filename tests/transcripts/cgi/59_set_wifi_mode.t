# Client mode goes to misc as command 64 with the client flag.
cgi ask 59 --u32 2
misc expect 64 size 4
misc answer 64 --u32 1
cgi expect 105 --u32 1
# A mode that is neither access point nor client is refused at once.
cgi ask 59 --u32 7
cgi expect 105 --u32 2
misc none
