# misc gets the stored mode; its agreement marks the Wi-Fi on.
cgi ask 68
cgi expect 66 --u32 3
cgi ask 62
misc expect 65 --u32 1
misc answer 65 --u32 1
cgi expect 105 --u32 1
cgi ask 68
cgi expect 66 --u32 2
