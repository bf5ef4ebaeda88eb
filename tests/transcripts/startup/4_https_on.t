# HTTPS on in the settings switches the web server's SSL engine on.
@conf ModuleList.misc.NetMng.HttpsEnable true
@conf ModuleList.misc.NetMng.HttpsPort 8443
@file /data/web/config/lighttpd.conf "$SERVER[\"socket\"] == \":443\" { ssl.engine = \"disable\" }"
file /data/web/config/lighttpd.conf contains "ssl.engine = \"enable\""
file /data/web/config/lighttpd.conf contains ":8443"
