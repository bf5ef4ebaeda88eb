// Fan-out inits: user serial port rates, datalinks and network servers. Every
// ask goes out under the init's action id; each answer counts one down and the
// last one ends the init.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "action/init_payloads.h"
#include "action/init_rows.h"
#include "action/init_steps.h"
#include "conf/conf_accessors.h"
#include "conf/conf_subpub.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_share_data.h"
#include "framework/vt_text.h"
#include "sys/sys_hw_desc.h"

namespace
{
// Configured link i is sent as index i + 6, the cloud link as 18, and net servers 1..4 as 13..16.
enum : uint32_t {
    DSM_SET_USER_UART_BAUD = 91,
    DSM_SET_NETLINK_OPEN = 73,
    DSM_SET_NETSERVER_OPEN = 76,
    LINK_INDEX_BASE = 6,
    LINK_INDEX_CLOUD = 18,
    CLOUD_SERVER_TYPE = 5,
    NETSERVER_FIRST = 1,
    NETSERVER_LAST = 4,
    NETSERVER_INDEX_BASE = 12,
    NETLINK_STATUS_OPENING = 6,
    DSM_PORT_FIRST = 2,
    DSM_PORT_LAST = 10,
    BASE_MODE_AUTO = 2,
    BASE_MODE_FIXED = 3,
};

// Every ask goes to dsm under the init's act_id. It returns 0 when the ask was queued.
int send(vt_action *act, uint32_t cmd, const void *data, uint32_t len)
{
    return manager_ask_command_send(VT_MOD_ID_DSM, act->act_id, cmd, data, len);
}

// One rate ask goes out per user port, numbered from 1. The returned count holds only the asks
// that were queued.
int uart_fan_out(vt_action *act)
{
    int sent = 0;
    for (uint32_t i = 0; i < hw_desc_get_uart_num(); ++i) {
        init_uart_baud u{i + 1, 115200};
        conf_get_com_baud(i + 1, &u.baud);
        if (send(act, DSM_SET_USER_UART_BAUD, &u, sizeof(u)) == 0) {
            ++sent;
        }
    }
    return sent;
}

// Link i of the configuration as an open request, or false when it cannot be read.
bool link_open(uint32_t i, init_netlink_open *o)
{
    // Zeroed so that each text stays terminated even when a read fails partway.
    char host[64] = {}, name[64] = {}, password[64] = {}, source[64] = {};
    uint32_t port = 0, by_name = 0;
    *o = {};
    o->link_index = i + LINK_INDEX_BASE;
    // The && stops at the first failed read. o is still filled from what was read, but false makes
    // netlink_fan_out skip the link.
    bool ok = conf_get_link_server_type(i, &o->server_type) == 0 &&
              conf_get_link_ip_info(i, &o->ip, &port, &by_name, host, sizeof(host)) == 0 &&
              conf_get_link_account(i, name, sizeof(name), password, sizeof(password)) == 0 &&
              conf_get_link_data_source(i, source, sizeof(source)) == 0;
    // Only the low 16 bits of the port are kept.
    o->port = static_cast<uint16_t>(port);
    o->by_name = by_name != 0 ? 1 : 0;
    // A link reached by name sends ip 0 and depends on domain.
    if (o->by_name != 0) {
        o->ip = 0;
    }
    vt_text_put(o->domain, host, 48);
    vt_text_put(o->account, name);
    vt_text_put(o->password, password);
    vt_text_put(o->source, source, 20);
    // Wipes the local password copy once it has been copied into o.
    std::memset(password, 0, sizeof(password));
    return ok;
}

// The cloud link of platform 2, when the cloud service opens automatically.
bool cloud_link(init_netlink_open *o)
{
    conf_cloud_service_para cs{};
    // Applies only on platform 2, with readable cloud parameters and auto_open equal to 1; any
    // other case sends no cloud ask.
    if (hw_desc_get_platform() != 2 || conf_get_cloud_service_para(&cs) != 0 || cs.auto_open != 1) {
        return false;
    }
    *o = {};
    o->link_index = LINK_INDEX_CLOUD;
    o->server_type = CLOUD_SERVER_TYPE;
    o->port = static_cast<uint16_t>(cs.port);
    o->by_name = 1;
    vt_text_put(o->domain, cs.domain, 48);
    // Clears the cloud parameters once the domain has been copied.
    std::memset(&cs, 0, sizeof(cs));
    VT_LOG(VT_LOG_INFO, "addrinfo: domain:%s, port:%d\n", o->domain, static_cast<int>(o->port));
    return true;
}

int netlink_fan_out(vt_action *act)
{
    uint32_t num = 0;
    if (conf_get_link_num(&num) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_link_num() failure\n");
        return -1;
    }
    int sent = 0;
    init_netlink_open o{};
    for (uint32_t i = 0; i < num; ++i) {
        uint32_t on = 0;
        // A link is skipped when its auto-open flag cannot be read, is not 1, or link_open fails.
        if (conf_get_link_auto_open(i, &on) != 0 || on != 1 || !link_open(i, &o)) {
            continue;
        }
        // Only for link 0: the current shared status is copied first so the other entries are
        // kept, then status[0] is set to opening.
        if (i == 0) {
            share_netlink_status st{};
            if (const share_netlink_status *cur = get_netlink_status_share_data_area(); cur != nullptr) {
                st = *cur;
            }
            st.status[0] = NETLINK_STATUS_OPENING;
            set_netlink_status_share_data_area(&st);
        }
        sent += send(act, DSM_SET_NETLINK_OPEN, &o, sizeof(o)) == 0 ? 1 : 0;
    }
    // The cloud ask reuses o after the configured links and counts like any of them.
    if (cloud_link(&o)) {
        sent += send(act, DSM_SET_NETLINK_OPEN, &o, sizeof(o)) == 0 ? 1 : 0;
    }
    std::memset(&o, 0, sizeof(o));
    return sent;
}

// The first dsm port 2..10 that has a stored output (a state other than
// none or off).
uint32_t served_port()
{
    // Checks data ids 1..65 on each port 2..10, up to 585 lookups. Returns 0 when no port has a
    // rate above 1.
    for (uint32_t port = DSM_PORT_FIRST; port <= DSM_PORT_LAST; ++port) {
        for (uint32_t dat = 1; dat <= 65; ++dat) {
            if (conf_get_sub_frq(port, dat) > 1) {
                return port;
            }
        }
    }
    return 0;
}

// lat and lon are left as they were when the base position cannot be read or the mode is neither
// auto nor fixed. Auto mode takes the last position; the height is thrown away.
void base_lat_lon(double *lat, double *lon)
{
    conf_base_position pos{};
    if (conf_get_base_position(&pos) != 0) {
        return;
    }
    double h = 0;
    if (pos.base_mode == BASE_MODE_AUTO) {
        conf_get_last_position(lat, lon, &h);
    } else if (pos.base_mode == BASE_MODE_FIXED) {
        *lat = pos.b;
        *lon = pos.l;
    }
}

int netserver_fan_out(vt_action *act)
{
    int sent = 0;
    init_netserver_open o{};
    // Server ids 1..4 become link indexes 13..16, one ask for each server that reads as on.
    for (uint32_t id = NETSERVER_FIRST; id <= NETSERVER_LAST; ++id) {
        uint32_t on = 0, type = 0, port = 0;
        char name[64] = {}, password[64] = {}, source[64] = {};
        int rc = conf_get_neterver(id, &on, &type, &port, name, sizeof(name), password, sizeof(password), source,
                                   sizeof(source));
        if (rc == 0 && on == 1) {
            o = {};
            o.link_index = id + NETSERVER_INDEX_BASE;
            o.server_type = type;
            vt_text_put(o.address, source);
            o.dsm_port = served_port();
            o.port = static_cast<uint16_t>(port);
            vt_text_put(o.account, name);
            vt_text_put(o.password, password);
            base_lat_lon(&o.base_lat, &o.base_lon);
            sent += send(act, DSM_SET_NETSERVER_OPEN, &o, sizeof(o)) == 0 ? 1 : 0;
        }
        // The password buffer is wiped on every pass, whether the server was sent or skipped.
        std::memset(password, 0, sizeof(password));
    }
    std::memset(&o, 0, sizeof(o));
    return sent;
}
} // namespace

const init_row kInitUart = {
    .type = MNG_ACTION_TYPE__INIT_USER_UART,
    .first_ticks = 80,
    .on_deadline = INIT_DEADLINE_GIVE_UP,
    .fan_out = uart_fan_out,
    .done_line = "mng init user uart finished\n",
    .empty_line = "mng init user uart: no user port\n",
    .failure_line = "mng init user uart filuare\n",
};

const init_row kInitDatalink = {
    .type = MNG_ACTION_TYPE__INIT_DATALINK,
    .first_ticks = 98,
    .on_deadline = INIT_DEADLINE_GIVE_UP,
    .fan_out = netlink_fan_out,
    .done_line = "mng intialize netlink open finished\n",
    .empty_line = "mng finished initialize netlink\n",
    .failure_line = "mng intialize netlink open failure\n",
};

const init_row kInitNetserver = {
    .type = MNG_ACTION_TYPE__INIT_NETSERVER,
    .first_ticks = 98,
    .on_deadline = INIT_DEADLINE_GIVE_UP,
    .fan_out = netserver_fan_out,
    .done_line = "mng initialize netserver open finished\n",
    .empty_line = "mng initializing netserver fininshed\n",
    .failure_line = "mng initialize netserver open failure\n",
};

int mng_init__uart()
{
    return init_action_start(MNG_ACTION_TYPE__INIT_USER_UART);
}

int mng_init__netlink()
{
    return init_action_start(MNG_ACTION_TYPE__INIT_DATALINK);
}

int mng_init__netserver()
{
    return init_action_start(MNG_ACTION_TYPE__INIT_NETSERVER);
}
