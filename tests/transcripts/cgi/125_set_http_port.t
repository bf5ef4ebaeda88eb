@script /data/app/scripts/web.sh
# 0 is refused and restarts nothing.
cgi ask 125 --u32 0
cgi expect 105 --u32 2
sleep 800
notcalled web.sh
# A valid port: the web server's file and the store, the answer, then the restart.
cgi ask 125 --u32 8080
cgi expect 105 --u32 1
notcalled web.sh
file /data/web/config/lighttpd.conf contains "server.port = 8080"
called web.sh restart
cgi ask 126
cgi expect 91 --u16 8080
