// Web family: requests from the web interface (module 6), one row each.
#include <cstring>
#include <iterator>

#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_file.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
constexpr uint32_t kRebootPowerCode = 8191;

// Reboot: the configuration is saved at once, then misc powers the board down.
req_reply cgi_to_mng_cmd__set_reboot_system__parser(const req_ctx &)
{
    VT_LOG(VT_LOG_INFO, "system going down...\n");
    save_configure_to_disk();
    req_notify(VT_MOD_ID_MISC, 74, &kRebootPowerCode, sizeof(kRebootPowerCode));
    return reply_none();
}

// Wi-Fi mode: the access-point parameters go with command 63, the client
// parameters with command 64; the requested mode is stored once misc agrees.
int build_set_wifi_mode(const req_ctx &ctx, uint8_t *out, uint32_t *len, uint32_t *cmd)
{
    uint32_t mode = 0;
    std::memcpy(&mode, ctx.param, sizeof(mode));
    if (mode == 1) {
        char ssid[20] = {}, password[20] = {};
        uint32_t password_type = 0, one = 1;
        if (conf_get_wifi_ap_param(ssid, sizeof(ssid), &password_type, password, sizeof(password)) != 0) {
            return -1;
        }
        std::memcpy(out, ssid, 20);
        std::memcpy(out + 20, &password_type, 4);
        std::memcpy(out + 24, password, 20);
        std::memcpy(out + 44, &one, 4);
        *len = 48;
        *cmd = 63;
        return 0;
    }
    if (mode == 2) {
        uint32_t flag = 0;
        if (conf_get_wifi_client_param(&flag) != 0) {
            return -1;
        }
        std::memcpy(out, &flag, 4);
        *len = 4;
        *cmd = 64;
        return 0;
    }
    VT_LOG(VT_LOG_ERROR, "WifiMode( %d ) not valid value\n", static_cast<int>(mode));
    return -1;
}

const req_row kCgiRows[] = {
    {.cmd_id = 1,
     .verb = "set_3g_auto_dial",
     .shape = REQ_SET,
     .req_len = 4,
     .answer_len = 4,
     REQ_WRITE(uint32_t, conf_set_3g_auto_dial)},
    {.cmd_id = 9,
     .verb = "get_3g_dial_status",
     .shape = REQ_FWD_QUERY,
     .answer_id = 34,
     .answer_len = 12,
     .answer_name = "3G_DIAL_STATUS",
     .owner_mod = VT_MOD_ID_MISC,
     .owner_cmd = 37,
     .fwd_len = 4,
     .owner_cmd_name = "GET_3G_DIAL_STATUS",
     .wait = wait_single(90)},
    {.cmd_id = 25,
     .verb = "set_pdop_mask",
     .shape = REQ_FWD_SET,
     .req_len = 1,
     .answer_len = 4,
     REQ_WRITE(int32_t, conf_set_pdop_mask),
     .owner_mod = VT_MOD_ID_GNSS,
     .owner_cmd = 44,
     .fwd_len = 1,
     .owner_cmd_name = "SET_PDOP_MASK",
     .wait = wait_single(80)},
    {.cmd_id = 26,
     .verb = "get_pdop_mask",
     .shape = REQ_QUERY,
     .answer_id = 48,
     .answer_len = 1,
     .answer_name = "PDOP_MASK",
     REQ_READ(int32_t, conf_get_pdop_mask)},
    {.cmd_id = 29,
     .verb = "set_angle_mask",
     .shape = REQ_FWD_SET,
     .req_len = 1,
     .answer_len = 4,
     REQ_WRITE(int32_t, conf_set_angle_mask),
     .owner_mod = VT_MOD_ID_GNSS,
     .owner_cmd = 45,
     .fwd_len = 1,
     .owner_cmd_name = "SET_ANGLE_MASK",
     .wait = wait_single(80)},
    {.cmd_id = 30,
     .verb = "get_angle_mask",
     .shape = REQ_QUERY,
     .answer_id = 49,
     .answer_len = 1,
     .answer_name = "ANGLE_MASK",
     REQ_READ(int32_t, conf_get_angle_mask)},
    {.cmd_id = 41,
     .verb = "set_radio_power",
     .shape = REQ_FWD_SET,
     .req_len = 4,
     .answer_len = 4,
     REQ_WRITE(uint32_t, conf_set_radio_power),
     .owner_mod = VT_MOD_ID_MISC,
     .owner_cmd = 54,
     .fwd_len = 4,
     .owner_cmd_name = "SET_RADIO_POWER",
     .wait = wait_retry(80, 99)},
    {.cmd_id = 59,
     .verb = "set_wifi_mode",
     .shape = REQ_FWD_SET,
     .req_len = 4,
     .answer_len = 4,
     REQ_WRITE(uint32_t, conf_set_wifi_mode),
     .owner_mod = VT_MOD_ID_MISC,
     .owner_cmd = 63,
     .fwd_len = 48,
     .owner_cmd_name = "SET_WIFI_MODE_AP",
     .wait = wait_budget(50, 600, 50),
     .build = build_set_wifi_mode},
    {.cmd_id = 116,
     .verb = "set_reboot_system",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .parser = cgi_to_mng_cmd__set_reboot_system__parser,
     .no_answer = true},
    {.cmd_id = 138,
     .verb = "set_language",
     .shape = REQ_SET,
     .req_len = 4,
     .answer_len = 4,
     REQ_WRITE(uint32_t, conf_set_language),
     .owner_mod = VT_MOD_ID_UI,
     .owner_cmd = 49,
     .fwd_len = 8},
    // Registered without a parser function.
    {.cmd_id = 154, .verb = "reserved_154", .shape = REQ_NO_PARSER},
    {.cmd_id = 155, .verb = "reserved_155", .shape = REQ_NO_PARSER},
    {.cmd_id = 156, .verb = "reserved_156", .shape = REQ_NO_PARSER},
    {.cmd_id = 157, .verb = "reserved_157", .shape = REQ_NO_PARSER},
};
} // namespace

const req_table kCgiTable = {&kFamilyCgi, kCgiRows, std::size(kCgiRows)};
