// Network interface utilities: IPv4 text check, interface address, netmask,
// hardware address and default gateway through socket ioctls, name servers
// through "/etc/resolv.conf" and the gateway through "/proc/net/route" (both
// under the file-system root). Every call returns 0 or -1; a bad argument is
// reported on stderr as "<function>,<line>", a socket or file error by perror.
#pragma once
#include <cstddef>

enum : size_t {
    NET_TEXT_SIZE = 20, // every text field of the interface records
};

// 0 when `text` is a dotted IPv4 address: three dots, parts of one to three
// decimal digits, each 0..255.
int check_chr_legal(const char *text);

int gateway_add(const char *ifname, const char *gateway);
int gateway_del(const char *ifname);
// Deletes the interface's default routes until a deletion fails, then adds one.
int gateway_set(const char *ifname, const char *gateway);

int ip_set(const char *ifname, const char *addr);
int netmask_set(const char *ifname, const char *mask);
int mac_set(const char *ifname, const char *text);
// Name servers: dns1_set rewrites the file with one line, dns2_set appends one.
int dns1_set(const char *ifname, const char *addr);
int dns2_set(const char *ifname, const char *addr);

// Getters write a zero-terminated text of at most `size` bytes into `out`.
int ip_get(const char *ifname, char *out, size_t size);
int netmask_get(const char *ifname, char *out, size_t size);
int mac_get(const char *ifname, char *out, size_t size);
int dns1_get(const char *ifname, char *out, size_t size);
int dns2_get(const char *ifname, char *out, size_t size);
int gateway_get(const char *ifname, char *out, size_t size);

// 0 when the interface's flags show it running, else -1.
int link_check(const char *ifname);
