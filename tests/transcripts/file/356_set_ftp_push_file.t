# A finished record file is queued for push; the recorder is never answered.
# Channel 9 is not a push channel: logged and dropped.
file ask 356 --strn 256 /data/record/a.dat --strn 256 "" --u32 9
log contains "ftp_push_channel( 9 ) is invalid"
file none 300
