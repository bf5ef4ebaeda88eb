/*
 * Applies a firewall request block by block: each block goes to its g_firewall_ops setter and is
 * then stored, so a failed store leaves the block applied.
 */
#include "action/firewall_setting.h"

#include "conf/conf_accessors.h"
#include "framework/vt_log.h"
#include "sys/firewall.h"

namespace
{
int apply_part(const fw_para *para, uint32_t part)
{
    switch (part) {
    case FW_PART_SERVICE_PORT:
        g_firewall_ops.set_service_port(&para->service_port);
        break;
    case FW_PART_ANTI_ATTACK:
        g_firewall_ops.set_anti_attack(&para->anti_attack);
        break;
    case FW_PART_MAC_FILTER:
        g_firewall_ops.set_mac_filter(&para->mac_filter);
        break;
    case FW_PART_PORT_FILTER:
        g_firewall_ops.set_port_filter(&para->port_filter);
        break;
    default:
        return -1;
    }
    if (conf_set_firewall_para(para, part) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_firewall_para( %u ) failure\n", static_cast<unsigned>(part));
        return -1;
    }
    return 0;
}
} // namespace

int firewall_setting_apply(const fw_para *para, uint32_t part)
{
    // Parts above 4 are refused before anything is applied.
    if (part > FW_PART_PORT_FILTER) {
        VT_LOG(VT_LOG_ERROR, "Wrong firewall type(%u)\n", static_cast<unsigned>(part));
        return -1;
    }
    if (part != 0) {
        return apply_part(para, part);
    }
    int rc = 0;
    // Part 0 applies blocks 1..4 in turn; OR-ing -1 into rc makes any failure the result while
    // later blocks are still applied.
    for (uint32_t p = FW_PART_SERVICE_PORT; p <= FW_PART_PORT_FILTER; ++p) {
        rc |= apply_part(para, p);
    }
    return rc;
}
