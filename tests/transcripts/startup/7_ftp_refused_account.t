# An account name the system refuses is not created; the server starts anyway.
@hw platform1
@script /usr/sbin/vsftpd
@conf ModuleList.misc.NetMng.FtpEncrypt "{\"name\":\"-x;rm\",\"password\":\"pw\"}"
log contains "ftp account refused: none created"
file /data/config/vsftpd.conf contains local_root=/mnt
