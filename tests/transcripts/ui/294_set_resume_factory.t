# The web family's factory reset: the factory file becomes the next start's
# configuration, the web port goes back to 80, then "reboot"; no answer.
@file /data/web/config/lighttpd.conf "server.port = 8080"
ui ask 294 --u32 0
file /data/app/conf/update.cfg contains 7xx7xx7
called reboot
file /data/web/config/lighttpd.conf contains "server.port = 80"
ui none
