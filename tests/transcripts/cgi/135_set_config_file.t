@file /tmp/up.cfg UPLOADED
@file /data/app/conf/other.cfg OTHER
# Outside the upload folders, or through "..": 4, nothing changed.
cgi ask 135 --str /data/app/conf/other.cfg
cgi expect 105 --u32 4
cgi ask 135 --str /tmp/../data/app/conf/other.cfg
cgi expect 105 --u32 4
cgi ask 135 --str /tmp/missing.cfg
cgi expect 105 --u32 4
file /data/app/conf/update.cfg lacks OTHER
notcalled reboot
# An upload: into the update file, removed, answered 1, then saved and rebooted.
cgi ask 135 --str /tmp/up.cfg
cgi expect 105 --u32 1
file /data/app/conf/update.cfg contains UPLOADED
file /tmp/up.cfg lacks UPLOADED
called reboot
