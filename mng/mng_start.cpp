// Second half of the manager's start-up: state derived from the configuration,
// peripherals and services, then the user-log settings to the peers.
#include <cstdint>

#include "action/mng_action__dat_sub_pub.h"
#include "action/mng_action__send_mail.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "conf/conf_file.h"
#include "conf/conf_record.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "framework/vt_module_ids.h"
#include "framework/zlog.h"
#include "mng/mng_init.h"
#include "sys/net_workers.h"
#include "table/power_status.h"
#include "table/radio_frq.h"

namespace
{
bool g_ronly_frq_done = false;
bool g_after_loop_done = false;

// Peers told the user-log settings, in this order.
struct userlog_peer {
    uint32_t mod;
    uint32_t cmd;
};
constexpr userlog_peer kUserlogPeers[] = {{VT_MOD_ID_DSM, 95}, {VT_MOD_ID_MISC, 82}, {VT_MOD_ID_FILE, 45}};
} // namespace

// One-shot main-loop task: the first time the loop is idle it hands the
// configured radio frequency to the built-in radio's frequency action. It
// never counts as work.
int set_vt_ronly_frq_one_time()
{
    if (!g_ronly_frq_done) {
        g_ronly_frq_done = true;
        float frq = 0;
        if (conf_get_radio_frequence(&frq) == 0) {
            set_radio_frequency_for_vt_ronly_action_init(frq);
        }
    }
    return -1;
}

int mng_start_after_loop_task()
{
    if (!g_after_loop_done) {
        g_after_loop_done = true;
        mod_init_after_start();
        save_configure_to_disk();
    }
    return -1;
}

int mng_start_complete()
{
    table_power_status_reset();
    table_load_mail_alert_flag();
    mw_net__init();
    mng_init__mail_alert();
    if (vt_register_module_task(set_vt_ronly_frq_one_time) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_register_module_task( set_vt_ronly_frq_one_time ) failure\n");
        return -1;
    }
    if (vt_register_module_task(mng_start_after_loop_task) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_register_module_task( mng_start_after_loop_task ) failure\n");
        return -1;
    }
    mng_config_file_init();
    dat_src_manger_init();
    mod_init();

    uint8_t flags[CONF_USERLOG_FLAGS] = {};
    conf_get_userlog_config(flags);
    for (const userlog_peer &p : kUserlogPeers) {
        manager_ask_command_send(p.mod, VT_ACT_ID_NONE, p.cmd, flags, sizeof(flags));
    }
    if (flags[0] != 0 && g_userlog != nullptr) {
        zlog(g_userlog, "mng.c", 5, "mng_init", 8, __LINE__, ZLOG_LEVEL_INFO, "Power on");
    }
    conf_set_usb_storage_access(2); // saved by mng_start_after_loop_task
    mng_mail_alert__power_on();
    return 0;
}
