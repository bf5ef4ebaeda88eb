# An account name the system refuses is not created; the server starts anyway.
@hw platform1
@script /usr/sbin/vsftpd
@conf ModuleList.misc.NetMng.FtpEncrypt "{\"name\":\"-x;rm\",\"password\":\"pw\"}"
called vsftpd $root/data/config/vsftpd.conf
notcalled adduser
log contains "ftp account refused: none created"
