@conf ModuleList.dsm.Link "[{\"LinkId\":0,\"ServerType\":\"cors-caster\",\"AutoOpen\":true,\"IpAddress\":{\"IP\":\"10.1.2.3\",\"Port\":2101},\"DataSource\":\"MP1\",\"Account\":{\"Name\":\"rover\",\"Password\":\"link-pw\"}}]"
# Stored, never answered; the network mode (3) opens the stored link at once,
# as at start-up.
cgi ask 163 --u32 3
dsm expect 73 size 272 --u32 6
dsm answer 73 --u32 1
log contains "mng intialize netlink open finished"
cgi none 300
cgi ask 164
cgi expect 108 --u32 3
# A mode outside 1-4 is not stored.
cgi ask 163 --u32 9
cgi none 300
cgi ask 164
cgi expect 108 --u32 3
