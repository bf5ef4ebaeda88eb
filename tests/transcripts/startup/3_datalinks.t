# Datalinks and network servers that open automatically go to dsm under the
# init's action id, so the answers end each init; no password reaches the log.
@startup dsm
@conf ModuleList.dsm.Link "[{\"LinkId\":0,\"ServerType\":\"cors-caster\",\"AutoOpen\":true,\"IpAddress\":{\"IP\":\"10.1.2.3\",\"Port\":2101},\"DataSource\":\"MP1\",\"Account\":{\"Name\":\"rover\",\"Password\":\"link-pw\"}}]"
@conf ModuleList.dsm.NetServer "[{\"ServerId\":2,\"ServerType\":\"tcp\",\"AutoOpen\":true,\"Port\":9903,\"DataSource\":\"src\",\"Account\":{\"Name\":\"base\",\"Password\":\"srv-pw\"}}]"
# Everything dsm gets, in order: the ports' stored outputs, the datalink, then
# the network server, the user serial ports, the protocol response mode and the
# user-log flags.
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 89 --u32 53 --u32 3 --u32 0
dsm expect 89 --u32 54 --u32 3 --u32 0
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 89 --u32 50 --u32 3 --u32 0
dsm expect 73 size 272 --u32 6
dsm answer 73 --u32 1
log contains "mng intialize netlink open finished"
dsm expect 76 size 228 --u32 14
dsm answer 76 --u32 1
log contains "mng initialize netserver open finished"
dsm expect 91 --u32 1 --u32 115200
dsm expect 91 --u32 2 --u32 115200
dsm expect 106 size 8
dsm expect 95 size 13
file /data/app/log/q19.log lacks link-pw
file /data/app/log/q19.log lacks srv-pw
