// Peripheral and service initialisation: brings every peripheral and service
// to its configured state, in a fixed order. It never waits: steps that need a
// peer's answer run as actions finished later on the main loop.
#include <cstring>

#include "conf/conf_accessors.h"
#include "conf/conf_flush.h"
#include "framework/vt_log.h"
#include "mng/mng_hw_desc.h"
#include "mng/mng_init.h"
#include "mng/mng_receiver_info.h"
#include "sys/firewall.h"
#include "sys/ftp_account.h"
#include "sys/server_ctl.h"

namespace {
constexpr int kFtpMaxClients = 10;

int mng_init__ftp_server()
{
    char user[64] = {}, password[64] = {};
    int rc = -1;
    if (conf_get_ftp_encrypt(user, sizeof(user), password, sizeof(password)) == 0 &&
        ftp_account_create(user, password) == 0 && ftp_server_start(0, "/mnt", kFtpMaxClients, 0) == 0) {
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
    bool have_oem = conf_get_oem_config_to_cgi(proto, sizeof(proto), rec_type, sizeof(rec_type)) == 0 &&
                    rec_type[0] != '\0';
    return mng_publish_receiver_info(have_oem ? rec_type : nullptr);
}

int mng_init__firewall()
{
    if (hw_desc_get_platform() != 1 || hw_desc_get_gnss_board_num() < 1) {
        return 0;
    }
    fw_para para{};
    if (conf_get_firewall_para(&para, 0) != 0) {
        VT_LOG(VT_LOG_ERROR, "read firewall settings failure\n");
        return -1;
    }
    firewall_flush();
    return firewall_apply_all(&para);
}
} // namespace

int mod_init()
{
    // Panel, Bluetooth, modem, Wi-Fi, FTP push queue, radio, system time,
    // GNSS board and port outputs, satellite systems and datalinks come first
    // as their subsystems are built; then, in this order:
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
