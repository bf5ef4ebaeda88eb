/*
 * Sets the address of the first network interface named by the hardware description. A static
 * address is stored in the configuration first, then applied with ifconfig and route; the
 * automatic mode starts udhcpc. Every command runs as an argument vector.
 */
#include "action/cgi_eth.h"

#include <string>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "framework/vt_log.h"
#include "sys/sys_cmd.h"
#include "sys/sys_cmd_bg.h"
#include "sys/sys_hw_desc.h"

namespace
{
// Name of interface 0, or nullptr when the hardware has none.
const char *nic0()
{
    uint32_t n = hw_desc_get_nic_num();
    if (n == 0) {
        VT_LOG(VT_LOG_ERROR, "iNicNum : %d\n", static_cast<int>(n));
        return nullptr;
    }
    const char *name = hw_desc_get_nic_name(0);
    VT_LOG(VT_LOG_DEBUG, "nic_name( 0 ) : %s \n", name != nullptr ? name : "(null)");
    return name;
}

std::string addr(uint32_t a)
{
    char buf[16];
    return conf_addr_text(a, buf, sizeof(buf));
}
} // namespace

uint32_t cgi_set_eth_ip(uint32_t ip, uint32_t gateway, uint32_t mask, uint32_t dns)
{
    const char *nic = nic0();
    // A zero address or mask is refused before anything is stored.
    if (nic == nullptr || ip == 0 || mask == 0) {
        return 2;
    }
    // The address is stored before ifconfig runs, so a failed ifconfig returns 2 with the new
    // address already stored.
    if (conf_set_ethernet_ip(ip, gateway, mask, dns) != 0) {
        return 2;
    }
    if (sys_cmd_argv({"ifconfig", nic, addr(ip), "netmask", addr(mask)}) != 0) {
        VT_LOG(VT_LOG_ERROR, "ifconfig %s failure\n", nic);
        return 2;
    }
    if (gateway != 0) {
        // The old default route is deleted first; neither route result changes the return value.
        sys_cmd_argv({"route", "del", "default", "dev", nic});
        sys_cmd_argv({"route", "add", "default", "gw", addr(gateway), "dev", nic});
    }
    return 1;
}

uint32_t cgi_set_eth_auto_ip(uint32_t on)
{
    const char *nic = nic0();
    if (nic == nullptr || on > 1) {
        return 2;
    }
    if (on == 1) {
        // 1 only means the client was started in the background, not that an address was obtained.
        return sys_cmd_argv_background({"udhcpc", "-i", nic}) == 0 ? 1 : 2;
    }
    // Back to the stored static address.
    uint32_t ip = 0, gateway = 0, mask = 0, dns = 0;
    if (conf_get_ethernet_ip(&ip, &gateway, &mask, &dns) != 0) {
        return 2;
    }
    return cgi_set_eth_ip(ip, gateway, mask, dns);
}
