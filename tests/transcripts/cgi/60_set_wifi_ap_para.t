cgi ask 60 --strn 20 field-ap --u32 2 --strn 20 pass-word-9
cgi expect 105 --u32 1
cgi ask 61
cgi expect 64 --strn 20 field-ap --u32 2 --strn 20 pass-word-9 --u32 1
file /etc/hostapd.conf contains wpa_passphrase=pass-word-9
# A passphrase that would add a line to the daemon file is refused.
cgi ask 60 --strn 20 field-ap --u32 2 --hex 61620a6b65793d31
cgi expect 105 --u32 2
file /etc/hostapd.conf lacks key=1
