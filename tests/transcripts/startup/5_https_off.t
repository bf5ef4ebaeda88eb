# HTTPS off in the settings switches the web server's SSL engine off.
@conf ModuleList.misc.NetMng.HttpsEnable false
file /data/web/config/lighttpd.conf contains "ssl.engine = \"disable\""
file /data/web/config/lighttpd.conf lacks "ssl.engine = \"enable\""
