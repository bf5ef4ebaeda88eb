/*
 * Checks dotted IPv4 text and reads or changes one interface's settings. Address, netmask and
 * hardware address go through ioctls on a short-lived datagram socket, the default route through
 * route ioctls, name servers through the resolver file line by line, and the gateway through a
 * scan of the kernel route table. Each public call checks its arguments first, and an interface
 * name must be non-empty and shorter than IFNAMSIZ, so a refused argument opens no socket or file
 * and changes nothing.
 */
#include "sys/net_utils.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <net/if_arp.h>
#include <net/route.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "framework/vt_path.h"

// Prints the calling function's name and this macro's line, so each refused argument can be traced
// to its check.
#define NET_BAD_ARG() fprintf(stderr, "%s,%d\n", __func__, __LINE__)

namespace
{
const char kResolvConf[] = "/etc/resolv.conf";
const char kRouteFile[] = "/proc/net/route";

bool ifname_ok(const char *ifname)
{
    // Requiring a length below IFNAMSIZ means make_ifreq and route_ioctl never cut a name short.
    return ifname != nullptr && ifname[0] != '\0' && strlen(ifname) < IFNAMSIZ;
}

// One ioctl on an interface request through a datagram socket.
int if_ioctl(unsigned long request, ifreq *ifr)
{
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        perror("socket");
        return -1;
    }
    int rc = ioctl(fd, request, ifr);
    if (rc < 0) {
        perror("ioctl");
    }
    close(fd);
    return rc < 0 ? -1 : 0;
}

ifreq make_ifreq(const char *ifname)
{
    ifreq ifr{};
    // The request is zeroed first and at most IFNAMSIZ-1 bytes are copied, so ifr_name always ends
    // in a zero byte.
    strncpy(ifr.ifr_name, ifname, IFNAMSIZ - 1);
    return ifr;
}

sockaddr_in make_sin(const char *dotted)
{
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    // The result of inet_pton is not checked here; each caller passes a literal or text that
    // check_chr_legal has accepted.
    inet_pton(AF_INET, dotted, &sin.sin_addr);
    return sin;
}

int set_addr(unsigned long request, const char *ifname, const char *addr)
{
    ifreq ifr = make_ifreq(ifname);
    sockaddr_in sin = make_sin(addr);
    memcpy(&ifr.ifr_addr, &sin, sizeof(sin));
    return if_ioctl(request, &ifr);
}

int get_addr(unsigned long request, const char *ifname, char *out, size_t size)
{
    ifreq ifr = make_ifreq(ifname);
    if (if_ioctl(request, &ifr) != 0) {
        return -1;
    }
    sockaddr_in sin{};
    memcpy(&sin, &ifr.ifr_addr, sizeof(sin));
    char text[INET_ADDRSTRLEN];
    if (inet_ntop(AF_INET, &sin.sin_addr, text, sizeof(text)) == nullptr) {
        perror("inet_ntop");
        return -1;
    }
    // snprintf cuts the text to size-1 bytes and terminates it, so a short buffer gives a
    // truncated address with result 0.
    snprintf(out, size, "%s", text);
    return 0;
}

int route_ioctl(unsigned long request, const char *ifname, const char *gateway)
{
    rtentry rt{};
    sockaddr_in any = make_sin("0.0.0.0");
    memcpy(&rt.rt_dst, &any, sizeof(any));
    memcpy(&rt.rt_genmask, &any, sizeof(any));
    rt.rt_flags = RTF_UP;
    if (gateway != nullptr) {
        sockaddr_in gw = make_sin(gateway);
        memcpy(&rt.rt_gateway, &gw, sizeof(gw));
        rt.rt_flags |= RTF_GATEWAY;
    }
    char dev[IFNAMSIZ] = {};
    strncpy(dev, ifname, sizeof(dev) - 1);
    rt.rt_dev = dev;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        perror("socket");
        return -1;
    }
    int rc = ioctl(fd, request, &rt);
    close(fd);
    return rc < 0 ? -1 : 0;
}

// The n-th (0-based) "nameserver" line of the resolver file.
int dns_get(int n, char *out, size_t size)
{
    FILE *fp = fopen(vt_path(kResolvConf).c_str(), "re");
    if (fp == nullptr) {
        perror("fopen");
        return -1;
    }
    char line[256];
    int found = -1;
    while (fgets(line, sizeof(line), fp) != nullptr) {
        if (line[0] == '#') {
            continue;
        }
        char addr[64];
        // The && lets n count down only on matching lines: for n = 1 the first nameserver line
        // takes n to 0 and the second one is returned. A line must begin with the word itself, and
        // fewer matching lines leave found at -1.
        if (sscanf(line, "nameserver %63s", addr) == 1 && n-- == 0) {
            snprintf(out, size, "%s", addr);
            found = 0;
            break;
        }
    }
    fclose(fp);
    return found;
}

int dns_write(const char *mode, const char *addr)
{
    // "e": close-on-exec, like every descriptor of the manager.
    FILE *fp = fopen(vt_path(kResolvConf).c_str(), (std::string(mode) + "e").c_str());
    if (fp == nullptr) {
        perror("fopen");
        return -1;
    }
    // fclose flushes the buffered line, so a write error may only show there; either failure makes
    // the result -1.
    int rc = fprintf(fp, "nameserver %s\n", addr) < 0 ? -1 : 0;
    if (fclose(fp) != 0) {
        perror("fclose");
        rc = -1;
    }
    return rc;
}
} // namespace

int check_chr_legal(const char *text)
{
    if (text == nullptr) {
        return -1;
    }
    int dots = 0;
    int digits = 0;
    int value = 0;
    for (const char *p = text;; ++p) {
        if (*p >= '0' && *p <= '9') {
            if (++digits > 3) {
                return -1;
            }
            value = value * 10 + (*p - '0');
            continue;
        }
        if (*p != '.' && *p != '\0') {
            return -1;
        }
        if (digits == 0 || value > 255) {
            return -1;
        }
        if (*p == '\0') {
            break;
        }
        if (++dots > 3) {
            return -1;
        }
        digits = 0;
        value = 0;
    }
    return dots == 3 ? 0 : -1;
}

int gateway_add(const char *ifname, const char *gateway)
{
    if (!ifname_ok(ifname) || check_chr_legal(gateway) != 0) {
        NET_BAD_ARG();
        return -1;
    }
    if (route_ioctl(SIOCADDRT, ifname, gateway) != 0) {
        perror("SIOCADDRT");
        return -1;
    }
    return 0;
}

int gateway_del(const char *ifname)
{
    if (!ifname_ok(ifname)) {
        NET_BAD_ARG();
        return -1;
    }
    return route_ioctl(SIOCDELRT, ifname, nullptr);
}

int gateway_set(const char *ifname, const char *gateway)
{
    if (!ifname_ok(ifname) || check_chr_legal(gateway) != 0) {
        NET_BAD_ARG();
        return -1;
    }
    // A table cannot hold endless default routes; the bound only guards the loop.
    for (int i = 0; i < 256 && gateway_del(ifname) == 0; ++i) {
    }
    // The deletion loop ended at its first failed gateway_del, normally when no default route of
    // the interface is left.
    return gateway_add(ifname, gateway);
}

int ip_set(const char *ifname, const char *addr)
{
    if (!ifname_ok(ifname) || check_chr_legal(addr) != 0) {
        NET_BAD_ARG();
        return -1;
    }
    return set_addr(SIOCSIFADDR, ifname, addr);
}

int netmask_set(const char *ifname, const char *mask)
{
    if (!ifname_ok(ifname) || check_chr_legal(mask) != 0) {
        NET_BAD_ARG();
        return -1;
    }
    return set_addr(SIOCSIFNETMASK, ifname, mask);
}

int mac_set(const char *ifname, const char *text)
{
    unsigned b[6];
    char tail = 0;
    // The trailing %c catches text after the sixth byte: "00:11:22:33:44:55" converts 6 fields and
    // passes, "00:11:22:33:44:55x" converts 7 and is refused.
    if (!ifname_ok(ifname) || text == nullptr ||
        sscanf(text, "%02x:%02x:%02x:%02x:%02x:%02x%c", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &tail) != 6) {
        NET_BAD_ARG();
        return -1;
    }
    ifreq ifr = make_ifreq(ifname);
    ifr.ifr_hwaddr.sa_family = ARPHRD_ETHER;
    for (int i = 0; i < 6; ++i) {
        ifr.ifr_hwaddr.sa_data[i] = static_cast<char>(b[i]);
    }
    return if_ioctl(SIOCSIFHWADDR, &ifr);
}

int dns1_set(const char *ifname, const char *addr)
{
    (void)ifname;
    if (check_chr_legal(addr) != 0) {
        NET_BAD_ARG();
        return -1;
    }
    // "w" truncates the file to this one line and dns2_set's "a" appends, so dns1_set has to run
    // before dns2_set or the second server is wiped.
    return dns_write("w", addr);
}

int dns2_set(const char *ifname, const char *addr)
{
    (void)ifname;
    if (check_chr_legal(addr) != 0) {
        NET_BAD_ARG();
        return -1;
    }
    return dns_write("a", addr);
}

int ip_get(const char *ifname, char *out, size_t size)
{
    if (!ifname_ok(ifname) || out == nullptr || size == 0) {
        NET_BAD_ARG();
        return -1;
    }
    return get_addr(SIOCGIFADDR, ifname, out, size);
}

int netmask_get(const char *ifname, char *out, size_t size)
{
    if (!ifname_ok(ifname) || out == nullptr || size == 0) {
        NET_BAD_ARG();
        return -1;
    }
    return get_addr(SIOCGIFNETMASK, ifname, out, size);
}

int mac_get(const char *ifname, char *out, size_t size)
{
    if (!ifname_ok(ifname) || out == nullptr || size == 0) {
        NET_BAD_ARG();
        return -1;
    }
    ifreq ifr = make_ifreq(ifname);
    if (if_ioctl(SIOCGIFHWADDR, &ifr) != 0) {
        return -1;
    }
    const auto *h = reinterpret_cast<const unsigned char *>(ifr.ifr_hwaddr.sa_data);
    snprintf(out, size, "%02x:%02x:%02x:%02x:%02x:%02x", h[0], h[1], h[2], h[3], h[4], h[5]);
    return 0;
}

int dns1_get(const char *ifname, char *out, size_t size)
{
    (void)ifname;
    if (out == nullptr || size == 0) {
        NET_BAD_ARG();
        return -1;
    }
    return dns_get(0, out, size);
}

int dns2_get(const char *ifname, char *out, size_t size)
{
    (void)ifname;
    if (out == nullptr || size == 0) {
        NET_BAD_ARG();
        return -1;
    }
    return dns_get(1, out, size);
}

int gateway_get(const char *ifname, char *out, size_t size)
{
    if (ifname == nullptr || out == nullptr || size == 0) {
        NET_BAD_ARG();
        return -1;
    }
    FILE *fp = fopen(vt_path(kRouteFile).c_str(), "re");
    if (fp == nullptr) {
        perror("fopen");
        return -1;
    }
    int found = -1;
    // The format skips the header line; the count is 0 when it was read and EOF when the file is
    // empty, which leaves found at -1.
    if (fscanf(fp, "%*[^\n]\n") == 0) {
        char iface[64];
        unsigned long dest = 0, gw = 0, mask = 0;
        unsigned flags = 0;
        int refcnt = 0, use = 0, metric = 0, mtu = 0, window = 0, irtt = 0;
        while (fscanf(fp, "%63s%lx%lx%X%d%d%d%lx%d%d%d\n", iface, &dest, &gw, &flags, &refcnt, &use, &metric, &mask,
                      &mtu, &window, &irtt) == 11) {
            // Only an up route with destination 0 counts, and the name is compared over
            // strlen(ifname) characters, so ifname "eth" also matches a route on "eth0".
            if ((flags & RTF_UP) != 0 && strncmp(iface, ifname, strlen(ifname)) == 0 && dest == 0) {
                in_addr a{};
                a.s_addr = static_cast<in_addr_t>(gw);
                char text[INET_ADDRSTRLEN];
                inet_ntop(AF_INET, &a, text, sizeof(text));
                snprintf(out, size, "%s", text);
                found = 0;
                break;
            }
        }
    }
    fclose(fp);
    return found;
}

int link_check(const char *ifname)
{
    if (!ifname_ok(ifname)) {
        NET_BAD_ARG();
        return -1;
    }
    ifreq ifr = make_ifreq(ifname);
    if (if_ioctl(SIOCGIFFLAGS, &ifr) != 0) {
        return -1;
    }
    // IFF_RUNNING, not IFF_UP, is tested, so an interface that is up without a running link still
    // gives -1.
    return (ifr.ifr_flags & IFF_RUNNING) != 0 ? 0 : -1;
}
