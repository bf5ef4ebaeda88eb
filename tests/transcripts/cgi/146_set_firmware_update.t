@file /tmp/fw.bin FIRMWARE
@file /data/app/fw.bin OTHER
# Outside the upload folders, through "..", or missing: 2, nothing moved.
cgi ask 146 --str /data/app/fw.bin
cgi expect 105 --u32 2
cgi ask 146 --str /tmp/../data/app/fw.bin
cgi expect 105 --u32 2
cgi ask 146 --str /tmp/missing.bin
cgi expect 105 --u32 2
file /data/app/fw.bin contains OTHER
cgi ask 146 --str /tmp/fw.bin
cgi expect 105 --u32 1
file /mnt/update_web.bin contains FIRMWARE
file /tmp/fw.bin lacks FIRMWARE
