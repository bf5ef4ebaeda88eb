// One-shot start-up steps: settings told to a module without an answer, local
// services, and the shared data area.
#include "mng/mod_init_steps.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "action/dat_src_types.h"
#include "action/init_payloads.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/mng_receiver_info.h"
#include "action/work_mode_pending.h"
#include "conf/conf_accessors.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"
#include "framework/vt_share_data.h"
#include "sys/firewall.h"
#include "sys/ftp_account.h"
#include "sys/server_ctl.h"
#include "sys/sys_cmd.h"
#include "sys/sys_hw_desc.h"

namespace
{
// Codes are per receiving module, so the UI and GNSS codes can share the same value.
enum : uint32_t {
    UI_SET_LANGUAGE = 49,
    UI_SET_BUZZER_CONTROL = 46,
    GNSS_SET_SATELLITE_ABLE = 46,
    GNSS_SET_CLOUD_SERVICE_PARA = 53,
    DSM_SET_VT_PROTOCAL_RESPONSE_MODE = 106,
    DSM_SET_CLOUD_SERVICE = 107,
    DSM_CLOUD_MINOR = 18,
    DAT_ID_CLOUD_A = 59,
    DAT_ID_CLOUD_B = 60,
};
// A stored MTU outside 68..9000 is rejected, and then nothing is written to the interface.
constexpr long kMtuDefault = 1500;
constexpr long kMtuMin = 68;
constexpr long kMtuMax = 9000;
// Each of these paths passes through vt_path before it is opened or run.
constexpr char kMtuCfg[] = "/data/app/conf/mtu.cfg";
constexpr char kMtuSys[] = "/sys/class/net/eth0/mtu";
constexpr char kNetconfig[] = "/etc/network/netconfig.sh";

// Sends without an action id, so no answer is awaited; it returns the send result.
int tell(uint32_t mod, uint32_t cmd, const void *data, uint32_t len)
{
    return manager_ask_command_send(mod, VT_ACT_ID_NONE, cmd, data, len);
}

// Codes 2..8 index the table from 0. For example, code 4 gives kFrq[2], DAT_FRQ_1M, and code 8
// gives DAT_FRQ_OFF. Any other code, such as 0, 1 or 9, gives DAT_FRQ_10S.
uint32_t cloud_frq(uint32_t code)
{
    static const uint32_t kFrq[] = {DAT_FRQ_15S, DAT_FRQ_30S, DAT_FRQ_1M, DAT_FRQ_5M,
                                    DAT_FRQ_10M, DAT_FRQ_60M, DAT_FRQ_OFF};
    return code >= 2 && code <= 8 ? kFrq[code - 2] : DAT_FRQ_10S;
}

// Creates or truncates the file, with close-on-exec through the "e" mode flag. It returns true
// only when both fputs and fclose succeed, since a buffered write error can first show at fclose.
bool write_text(const char *path, const char *text)
{
    FILE *fp = fopen(vt_path(path).c_str(), "we");
    if (fp == nullptr) {
        return false;
    }
    bool ok = fputs(text, fp) >= 0;
    return fclose(fp) == 0 && ok;
}
} // namespace

int mng_init__set_ui_language()
{
    // The initial values remain when a getter fails, because neither getter's result is checked.
    init_ui_language l{2, 1};
    conf_get_language(&l.language);
    conf_get_lcd_show_time(&l.show_time);
    return tell(VT_MOD_ID_UI, UI_SET_LANGUAGE, &l, sizeof(l));
}

int mng_init__satellite_able()
{
    int32_t able[CONF_SATELLITE_ITEMS] = {};
    // Nothing is sent to GNSS when the satellite settings cannot be read.
    if (conf_get_satellite_able(able) != 0) {
        return -1;
    }
    return tell(VT_MOD_ID_GNSS, GNSS_SET_SATELLITE_ABLE, able, sizeof(able));
}

int mng_init__vt_protocal_response_mode()
{
    uint32_t para[2] = {};
    if (conf_get_vt_protocal_response_para(&para[0], &para[1]) != 0) {
        return -1;
    }
    return tell(VT_MOD_ID_DSM, DSM_SET_VT_PROTOCAL_RESPONSE_MODE, para, sizeof(para));
}

// Registers the cloud subscriptions for DSM, sends the parameters to GNSS, then sends the
// auto-open switch to DSM. Only the last send decides the result; the registration results and the
// GNSS send result are ignored.
int mng_init__cloud_service()
{
    conf_cloud_service_para cs{};
    if (conf_get_cloud_service_para(&cs) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng initialize cloud service\n");
        return -1;
    }
    reg_dat_requester(DAT_ID_CLOUD_A, VT_MOD_ID_DSM, DSM_CLOUD_MINOR, stDatConfig{DAT_FRQ_1HZ, 0});
    // Mode 1 keeps only DAT_ID_CLOUD_A. Any other mode adds DAT_ID_CLOUD_B at 1 Hz, plus position
    // info at the rate that cloud_frq derives from mode_interval.
    if (cs.mode != 1) {
        reg_dat_requester(DAT_ID_CLOUD_B, VT_MOD_ID_DSM, DSM_CLOUD_MINOR, stDatConfig{DAT_FRQ_1HZ, 0});
        reg_dat_requester(DAT_ID_POSINFO, VT_MOD_ID_DSM, DSM_CLOUD_MINOR, stDatConfig{cloud_frq(cs.mode_interval), 0});
    }
    tell(VT_MOD_ID_GNSS, GNSS_SET_CLOUD_SERVICE_PARA, &cs, sizeof(cs));
    // auto_open is copied out before the memset, which clears the whole record including it.
    uint32_t on = cs.auto_open;
    std::memset(&cs, 0, sizeof(cs));
    return tell(VT_MOD_ID_DSM, DSM_SET_CLOUD_SERVICE, &on, sizeof(on));
}

int mng_init__buzzer_control()
{
    conf_buzzer_control b{};
    if (conf_get_buzzer_control(&b) != 0) {
        return -1;
    }
    return tell(VT_MOD_ID_UI, UI_SET_BUZZER_CONTROL, &b, sizeof(b));
}

// Ports 80 and 443 and HTTPS enabled remain when the getters fail. Only the HTTPS engine setter's
// result is returned.
int mng_init__http()
{
    uint16_t http = 80, https = 443;
    uint32_t https_on = 1;
    conf_get_http_port(&http);
    conf_get_https_port(&https);
    conf_get_https_enable(&https_on);
    web_server_set_http_port(http);
    web_server_set_https_port(https);
    // The writer takes 0 for "enable" and 1 for "disable".
    return web_server_set_https_engine(https_on != 0 ? 0 : 1);
}

// The FTP server always starts on "/mnt"; the account is re-created first
// when one is configured. With no account name (the factory configuration) or
// one that is refused, no account is created and the server runs without it.
int mng_init__ftp_server()
{
    char user[64] = {}, password[64] = {};
    if (conf_get_ftp_encrypt(user, sizeof(user), password, sizeof(password)) != 0 || user[0] == '\0') {
        VT_LOG(VT_LOG_INFO, "no ftp account configured: none created\n");
    } else if (ftp_account_create(user, password) != 0) {
        VT_LOG(VT_LOG_ERROR, "ftp account refused: none created\n");
    }
    // Cleared once the account step is done, before the server starts, whichever branch ran.
    std::memset(password, 0, sizeof(password));
    // Any non-zero result from ftp_server_start becomes -1.
    int rc = ftp_server_start(0, "/mnt", FTP_MAX_CLIENTS, 0) == 0 ? 0 : -1;
    if (rc == 0) {
        VT_LOG(VT_LOG_INFO, "ftp server start success\n");
    } else {
        VT_LOG(VT_LOG_ERROR, "ftp server start failure\n");
    }
    return rc;
}

// The stored MTU ("/data/app/conf/mtu.cfg", 1500 stored on first start),
// written to the interface file directly (no shell).
int mng_init_mtu_set()
{
    char buf[16] = {};
    FILE *fp = fopen(vt_path(kMtuCfg).c_str(), "re");
    // With no stored file, "1500" is written and is also parsed below, so the default is applied
    // even if the write fails.
    if (fp == nullptr) {
        snprintf(buf, sizeof(buf), "%ld", kMtuDefault);
        if (!write_text(kMtuCfg, buf)) {
            VT_LOG(VT_LOG_ERROR, "write %s failure\n", kMtuCfg);
        }
    } else {
        // Reads at most 15 bytes and terminates the text. For example, "1500\n" parses as 1500
        // because strtol stops at the newline.
        size_t n = fread(buf, 1, sizeof(buf) - 1, fp);
        fclose(fp);
        buf[n] = '\0';
    }
    char *end = nullptr;
    long mtu = strtol(buf, &end, 10);
    // Text with no leading digits (end == buf) or a value out of range returns -1 before the
    // interface is touched. For example, "abc" or "40" both fail.
    if (end == buf || mtu < kMtuMin || mtu > kMtuMax) {
        VT_LOG(VT_LOG_ERROR, "stored mtu not valid\n");
        return -1;
    }
    char text[16];
    // The text is reformatted from the parsed number, so anything after the digits in the stored
    // file is not written.
    snprintf(text, sizeof(text), "%ld", mtu);
    if (!write_text(kMtuSys, text)) {
        VT_LOG(VT_LOG_ERROR, "write %s failure\n", kMtuSys);
        return -1;
    }
    return 0;
}

int mng_init__netconfig()
{
    // Runs the script by argument list with no arguments; any non-zero result becomes -1.
    return sys_cmd_argv({vt_path(kNetconfig)}) == 0 ? 0 : -1;
}

int mng_init__receiver_info()
{
    char rec_type[64] = {}, proto[64] = {};
    // The OEM type counts only when the getter succeeds and the text is non-empty. Otherwise
    // nullptr makes mng_publish_receiver_info use the platform default.
    bool have_oem =
        conf_get_oem_config_to_cgi(proto, sizeof(proto), rec_type, sizeof(rec_type)) == 0 && rec_type[0] != '\0';
    return mng_publish_receiver_info(have_oem ? rec_type : nullptr);
}

// A zeroed record (state 0: nothing known), then the check that brings the
// receiver to its stored work mode.
int mng_init__work_mode_record()
{
    const share_work_mode zero{};
    // The zeroed record is written before the check runs. The result is -1 if the check fails, and
    // otherwise the write's result.
    int rc = set_work_mode_share_data_area(&zero);
    return mng_check_new_work_mode() == 0 ? rc : -1;
}

int mng_init__firewall()
{
    fw_para para{};
    // Every part from FW_PART_SERVICE_PORT to FW_PART_PORT_FILTER is read into the same record. A
    // failed read returns before the flush, so the rules already in place are kept.
    for (uint32_t part = FW_PART_SERVICE_PORT; part <= FW_PART_PORT_FILTER; ++part) {
        if (conf_get_firewall_para(&para, part) != 0) {
            VT_LOG(VT_LOG_ERROR, "read firewall settings failure\n");
            return -1;
        }
    }
    // The flush comes first, because apply_all only adds rules and records para as the applied
    // state.
    firewall_flush();
    return firewall_apply_all(&para);
}
