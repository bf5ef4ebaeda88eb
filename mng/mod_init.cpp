// Peripheral and service initialisation: one fixed table of named steps, run
// in order. A step the hardware lacks is skipped. No step waits: the ones that
// need a peer's answer start an init action that the main loop finishes. The
// steps that only run programs and write files (servers, Ethernet, firewall:
// some ten milliseconds of process starts on the board) run once the main loop
// answers requests; none of them sends anything to a module, so each module
// still gets its start-up commands in the table's order.
#include <iterator>

#include "action/init_steps.h"
#include "action/mng_action__ftp_push.h"
#include "action/vtppp_range_apply.h"
#include "conf/conf_flush.h"
#include "framework/vt_log.h"
#include "mng/mng_init.h"
#include "mng/mod_init_steps.h"
#include "sys/sys_hw_desc.h"

namespace
{
bool has_bt()
{
    VT_LOG(VT_LOG_INFO, "bt num : %d\n", static_cast<int>(hw_desc_get_bt_num()));
    return hw_desc_get_bt_num() > 0;
}
bool has_modem()
{
    VT_LOG(VT_LOG_INFO, "gprs model num : %d\n", static_cast<int>(hw_desc_get_gprs_num()));
    return hw_desc_get_gprs_num() > 0;
}
bool has_wifi()
{
    VT_LOG(VT_LOG_INFO, "wifi model num : %d\n", static_cast<int>(hw_desc_get_wifi_num()));
    return hw_desc_get_wifi_num() > 0;
}
bool has_radio()
{
    VT_LOG(VT_LOG_INFO, "radio num : %d\n", static_cast<int>(hw_desc_get_radio_num()));
    return hw_desc_get_radio_num() > 0;
}
bool has_gnss()
{
    return hw_desc_get_gnss_board_num() > 0;
}
bool platform2_gnss()
{
    return hw_desc_get_platform() == 2 && has_gnss();
}
bool platform1()
{
    return hw_desc_get_platform() == 1;
}
bool platform1_gnss()
{
    return platform1() && has_gnss();
}

// Wi-Fi, its light, and with a modem the sharing of its connection.
int wifi_steps()
{
    int rc = mng_init__wifi();
    mng_init__led_ctrl_wifi();
    if (hw_desc_get_gprs_num() > 0) {
        mng_init__wifi_share();
    }
    return rc;
}

int ftp_push_steps()
{
    int rc = mng_init__ftp_push_queue();
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "init_ftp_push_head > err\n");
    }
    mng_check_ftp_push_init();
    return rc;
}

int servers_steps()
{
    int rc = mng_init__ftp_server();
    return mng_init__http() == 0 ? rc : -1;
}

int netconfig_steps()
{
    int rc = mng_init_mtu_set();
    return mng_init__netconfig() == 0 ? rc : -1;
}

const mod_init_step kSteps[] = {
    {"panel language", nullptr, mng_init__set_ui_language},
    {"bluetooth", has_bt, mng_init__bt},
    {"3g modem", has_modem, mng_init__3g},
    {"wifi", has_wifi, wifi_steps},
    {"ftp push queue", nullptr, ftp_push_steps},
    {"radio", has_radio, mng_init__radio},
    {"system time", nullptr, mng_init__time},
    {"cloud service", platform2_gnss, mng_init__cloud_service},
    {"port outputs", has_gnss, mng_init__dsm_output},
    {"gnss board", has_gnss, mng_init__gnss},
    {"ppp range", has_gnss, vtppp_apply_stored_range},
    {"satellite systems", nullptr, mng_init__satellite_able},
    {"datalinks", nullptr, mng_init__netlink},
    {"configuration update", nullptr, mng_update_configure_file_action},
    {"network servers", nullptr, mng_init__netserver},
    {"recording", nullptr, mng_init__record},
    {"ftp and web servers", nullptr, servers_steps, true},
    {"user serial ports", nullptr, mng_init__uart},
    {"device protocol response", nullptr, mng_init__vt_protocal_response_mode},
    {"ethernet", platform1, netconfig_steps, true},
    {"receiver information", nullptr, mng_init__receiver_info},
    {"work mode record", nullptr, mng_init__work_mode_record},
    {"buzzer", nullptr, mng_init__buzzer_control},
    {"firewall", platform1_gnss, mng_init__firewall, true},
};
} // namespace

const mod_init_step *mod_init_steps(size_t *count)
{
    *count = std::size(kSteps);
    return kSteps;
}

namespace
{
void run_steps(bool after_start)
{
    for (const mod_init_step &s : kSteps) {
        if (s.after_start != after_start || (s.needed != nullptr && !s.needed())) {
            continue;
        }
        if (s.run() != 0) {
            VT_LOG(VT_LOG_ERROR, "start-up step \"%s\" failure\n", s.name);
        }
    }
}
} // namespace

int mod_init()
{
    run_steps(false);
    return 0;
}

int mod_init_after_start()
{
    run_steps(true);
    return 0;
}
