# The stored cloud-service record: the domain and port lead it.
@conf ModuleList.dsm.CloudService.Domain cloud.site.example
@conf ModuleList.dsm.CloudService.Port 12345
cgi ask 445 --u32 6
cgi expect 25 size 168 --strn 64 cloud.site.example --u32 12345
