#include "action/system_reboot.h"

#include "action/mng_notify_settings.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/zlog.h"
#include "sys/server_ctl.h"
#include "sys/sys_cmd.h"
#include "sys/sys_hw_desc.h"

namespace
{
constexpr uint32_t kUserlogPower = 0; // the "power_on" switch covers power events
constexpr long kRestartPauseMs = 500;
} // namespace

int system_reboot_now()
{
    int rc = save_configure_to_disk();
    if (notify_userlog_on(kUserlogPower) && g_userlog != nullptr) {
        zlog_info(g_userlog, "System reboot");
    }
    if (sys_cmd_shell("reboot") != 0) {
        VT_LOG(VT_LOG_ERROR, "reboot failure\n");
        return -1;
    }
    return rc;
}

uint32_t eth_ip_set(uint32_t ip, uint32_t gateway, uint32_t mask, uint32_t dns)
{
    uint32_t nics = hw_desc_get_nic_num();
    if (nics == 0) {
        VT_LOG(VT_LOG_ERROR, "iNicNum : %d\n", static_cast<int>(nics));
        return 2;
    }
    const char *nic = hw_desc_get_nic_name(0);
    VT_LOG(VT_LOG_DEBUG, "nic_name( 0 ) : %s \n", nic != nullptr ? nic : "");
    return conf_set_ethernet_ip(ip, gateway, mask, dns) == 0 ? 1 : 2;
}

uint32_t http_port_set(uint16_t port)
{
    if (port == 0 || web_server_set_http_port(port) != 0) {
        return 2;
    }
    return conf_set_http_port(port) == 0 ? 1 : 2;
}

void http_port_restart_server()
{
    common_msleep(kRestartPauseMs);
    VT_LOG(VT_LOG_INFO, "web port changed: web server restart\n");
    if (web_server_restart() != 0) {
        VT_LOG(VT_LOG_ERROR, "web_server_restart() failure\n");
    }
}
