// Peripheral and service initialisation: brings every peripheral and service
// to its configured state, in a fixed order. It never waits: steps that need a
// peer's answer run as actions finished later on the main loop.
#include <cstring>

#include "action/mng_action__dat_sub_pub.h"
#include "action/mng_action__ftp_push.h"
#include "conf/conf_accessors.h"
#include "conf/conf_flush.h"
#include "conf/conf_subpub.h"
#include "framework/vt_log.h"
#include "sys/sys_hw_desc.h"
#include "mng/mng_init.h"
#include "action/mng_receiver_info.h"
#include "sys/firewall.h"
#include "sys/ftp_account.h"
#include "sys/server_ctl.h"

namespace
{
constexpr int kFtpMaxClients = 10;

int mng_init__ftp_server()
{
    char user[64] = {}, password[64] = {};
    if (conf_get_ftp_encrypt(user, sizeof(user), password, sizeof(password)) == 0 && user[0] == '\0') {
        VT_LOG(VT_LOG_INFO, "no ftp account configured: ftp server not started\n");
        return -1;
    }
    int rc = -1;
    if (user[0] != '\0' && ftp_account_create(user, password) == 0 &&
        ftp_server_start(0, "/mnt", kFtpMaxClients, 0) == 0) {
        rc = 0;
    }
    std::memset(password, 0, sizeof(password));
    if (rc == 0) {
        VT_LOG(VT_LOG_INFO, "ftp server start success\n");
    } else {
        VT_LOG(VT_LOG_ERROR, "ftp server start failure\n");
    }
    return rc;
}

// The stored subscriptions of the output ports and streams, registered again
// with the data source manager.
int mng_init__replay_subscriptions()
{
    uint32_t count = 0;
    if (conf_set_sub_info_table_size(&count) != 0) {
        return -1;
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t mod = 0, sub = 0, dat = 0, frq = 0;
        if (conf_get_sub_info_buy_index(i, &mod, &sub, &dat, &frq) == 0) {
            reg_dat_requester(dat, mod, sub, stDatConfig{frq, 0});
        }
    }
    return 0;
}

int mng_init__http()
{
    uint16_t http = 80, https = 443;
    uint32_t https_on = 1;
    conf_get_http_port(&http);
    conf_get_https_port(&https);
    conf_get_https_enable(&https_on);
    web_server_set_http_port(http);
    web_server_set_https_port(https);
    web_server_set_https_engine(https_on != 0 ? 1 : 0);
    return 0;
}

int mng_init__receiver_info()
{
    char rec_type[64] = {};
    char proto[64] = {};
    bool have_oem =
        conf_get_oem_config_to_cgi(proto, sizeof(proto), rec_type, sizeof(rec_type)) == 0 && rec_type[0] != '\0';
    return mng_publish_receiver_info(have_oem ? rec_type : nullptr);
}

int mng_init__firewall()
{
    if (hw_desc_get_platform() != 1 || hw_desc_get_gnss_board_num() < 1) {
        return 0;
    }
    fw_para para{};
    for (uint32_t part = FW_PART_SERVICE_PORT; part <= FW_PART_PORT_FILTER; ++part) {
        if (conf_get_firewall_para(&para, part) != 0) {
            VT_LOG(VT_LOG_ERROR, "read firewall settings failure\n");
            return -1;
        }
    }
    firewall_flush();
    return firewall_apply_all(&para);
}
} // namespace

int mod_init()
{
    // Panel, Bluetooth, modem and Wi-Fi come first as their subsystems are built.
    if (mng_init__ftp_push_queue() != 0) {
        VT_LOG(VT_LOG_ERROR, "init_ftp_push_head > err\n");
    }
    mng_check_ftp_push_init();
    // Radio and system time come next as their subsystems are built.
    // Port outputs: the stored subscriptions.
    mng_init__replay_subscriptions();
    // GNSS board settings, satellite systems and datalinks come here as their
    // subsystems are built; then, in this order:
    mng_update_configure_file_action();
    // network servers and recording
    mng_init__ftp_server();
    mng_init__http();
    // user serial ports, device-protocol response mode, Ethernet MTU
    mng_init__receiver_info();
    // work-mode record and pending work-mode check, buzzer
    mng_init__firewall();
    return 0;
}
