@conf ModuleList.dsm.Link "[{\"LinkId\":0,\"ServerType\":\"apis-rover\",\"AutoOpen\":true,\"IpAddress\":{\"IP\":\"10.1.2.3\",\"Port\":2101},\"DataSource\":\"MP1\",\"Account\":{\"Name\":\"rover\",\"Password\":\"link-pw\"}}]"
# Link 0's server type, address, source and account, 272 bytes. Once dsm has
# opened it, its settings become the RTK entry of its type.
cgi ask 71 --u32 0
dsm expect 73 size 272 --u32 0 --u32 3
dsm answer 73 --u32 1
cgi expect 105 --u32 1
conf ModuleList.dsm.RTK.TypeIndex 2
conf ModuleList.dsm.RTK.AutoOpen true
