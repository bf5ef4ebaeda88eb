@file /sys/class/leds/BEEP/flash_cnt 0
@file /data/web/config/lighttpd.conf "server.port = 8080"
@file /data/web/www/userbak.json "{\"NameAndPasswd\": [{\"name\": \"admin\"}]}"
@file /data/web/www/user.json "{\"NameAndPasswd\": [{\"name\": \"guest\"}], \"Extra\": 1}"
cgi ask 60 --strn 20 field-ap --u32 2 --strn 20 changed-pw
cgi expect 105 --u32 1
# Answered before the beep and the reboot.
cgi ask 136
cgi expect 105 --u32 1
notcalled reboot
file /data/app/conf/update.cfg contains 7xx7xx7
called reboot
file /sys/class/leds/BEEP/flash_cnt contains 1
file /etc/hostapd.conf contains wpa_passphrase=12345678
file /data/config/bt_passwd.txt contains 1234
file /data/web/config/lighttpd.conf lacks 8080
file /data/web/config/lighttpd.conf contains "server.port = 80"
file /data/web/www/user.json contains admin
file /data/web/www/user.json lacks Extra
