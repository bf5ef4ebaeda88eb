# The factory configuration names no FTP account: none is created, and the
# FTP server still starts on /mnt (its configuration is written and it is run).
@hw platform1
@script /usr/sbin/vsftpd
file /data/config/vsftpd.conf contains local_root=/mnt
log contains "no ftp account configured: none created"
