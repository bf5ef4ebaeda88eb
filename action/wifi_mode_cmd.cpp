/*
 * Builds the misc command that puts the Wi-Fi into a mode from the stored parameters, and sends
 * the command for the stored mode.
 */
#include "action/wifi_mode_cmd.h"

#include <cstring>

#include "conf/conf_accessors.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

int wifi_mode_command(uint32_t mode, uint8_t *out, uint32_t *len, uint32_t *cmd)
{
    // Access point: the ssid, password type and password come from the configuration, and on is
    // always 1.
    if (mode == WIFI_MODE_AP) {
        wifi_ap_cmd ap{};
        if (conf_get_wifi_ap_param(ap.ssid, sizeof(ap.ssid), &ap.password_type, ap.password, sizeof(ap.password)) !=
            0) {
            return -1;
        }
        ap.on = 1;
        std::memcpy(out, &ap, sizeof(ap));
        *len = sizeof(ap);
        *cmd = MISC_CMD_SET_WIFI_MODE_AP;
        return 0;
    }
    if (mode == WIFI_MODE_CLIENT) {
        uint32_t flag = 0;
        if (conf_get_wifi_client_param(&flag) != 0) {
            return -1;
        }
        std::memcpy(out, &flag, sizeof(flag));
        *len = sizeof(flag);
        *cmd = MISC_CMD_SET_WIFI_MODE_CLIENT;
        return 0;
    }
    VT_LOG(VT_LOG_ERROR, "WifiMode( %d ) not valid value\n", static_cast<int>(mode));
    return -1;
}

int wifi_mode_apply_stored()
{
    uint32_t mode = 0;
    // Sized for the 48-byte access-point payload, the larger of the two payloads the builder
    // writes.
    uint8_t payload[sizeof(wifi_ap_cmd)] = {};
    uint32_t len = 0;
    uint32_t cmd = 0;
    if (conf_get_wifi_mode(&mode) != 0 || wifi_mode_command(mode, payload, &len, &cmd) != 0) {
        return -1;
    }
    // Sent with no action, so no answer or timeout is followed up here.
    return manager_ask_command_send(VT_MOD_ID_MISC, VT_ACT_ID_NONE, cmd, payload, len);
}
