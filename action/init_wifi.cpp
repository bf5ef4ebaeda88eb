// Wi-Fi: access point named after the receiver, then the configured mode;
// its light; and the periodic sharing of the modem's internet connection.
#include <cstdio>
#include <cstring>

#include "action/init_payloads.h"
#include "action/init_rows.h"
#include "action/init_steps.h"
#include "action/panel_lights.h"
#include "conf/conf_accessors.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "framework/vt_share_data.h"
#include "sys/sys_hw_file.h"
#include "table/power_status.h"

namespace
{
// Codes sent to other modules. WIFI_SHARE_TICKS is both the first delay of the share action and
// the period share_outtime re-arms it with.
enum : uint32_t {
    WIFI_MODE_AP = 1,
    WIFI_MODE_CLIENT = 2,
    UI_LED_CTRL_WIFI = 37,
    MISC_SET_WIFI_INTERNET = 66,
    WIFI_SHARE_TICKS = 30,
    MODEM_CONNECTED = 1, // first word of the 3G status block
};
// Read from configuration by mng_init__wifi before the init action starts. build_mode and both log
// lines depend on it, so it holds 1 or 2 by the time the stage runs.
uint32_t g_wifi_mode = 0;
// The last internet state sent to misc. mng_init__wifi_share resets it to false, so the first
// connected poll after that sends 1.
bool g_share_active = false;

const char *mode_name(uint32_t mode)
{
    // Any value other than 1 is reported as "Client", including 0 before the mode is read.
    return mode == WIFI_MODE_AP ? "AP" : "Client";
}

// Builds the payload for the single init stage. In AP mode it is an init_wifi_ap block with the
// configured ssid and password under command 63; otherwise it is the 4-byte client flag under
// command 64. On a configuration read failure it returns -1 and leaves out, len and cmd untouched.
int build_mode(uint8_t *out, uint32_t *len, uint32_t *cmd)
{
    if (g_wifi_mode == WIFI_MODE_AP) {
        init_wifi_ap ap{};
        char ssid[21] = {}, password[21] = {};
        if (conf_get_wifi_ap_param(ssid, sizeof(ssid), &ap.ap_param, password, sizeof(password)) != 0) {
            return -1;
        }
        std::memcpy(ap.ssid, ssid, sizeof(ap.ssid));
        std::memcpy(ap.password, password, sizeof(ap.password));
        ap.one = 1;
        std::memcpy(out, &ap, sizeof(ap));
        // The password is wiped from both stack copies once it has been copied into `out`.
        std::memset(&ap, 0, sizeof(ap));
        std::memset(password, 0, sizeof(password));
        *len = sizeof(ap);
        *cmd = 63;
        return 0;
    }
    uint32_t flag = 0;
    if (conf_get_wifi_client_param(&flag) != 0) {
        return -1;
    }
    std::memcpy(out, &flag, 4);
    *len = 4;
    *cmd = 64;
    return 0;
}

void led(uint32_t value)
{
    manager_ask_command_send(VT_MOD_ID_UI, VT_ACT_ID_NONE, UI_LED_CTRL_WIFI, &value, sizeof(value));
}

// Runs on stage success: it records Wi-Fi power as on, sets the Wi-Fi LED to 2 and reports
// INIT_DONE.
int after_on(vt_action *, init_priv *)
{
    table_set_wifi_power_status(POWER_STATUS_ON);
    led(2);
    VT_LOG(VT_LOG_INFO, "mng initialize wifi mode( %s ) success\n", mode_name(g_wifi_mode));
    return INIT_DONE;
}

void after_fail(vt_action *, init_priv *)
{
    VT_LOG(VT_LOG_ERROR, "mng initialize wifi mode( %s ) failure\n", mode_name(g_wifi_mode));
}

const init_stage kStages[] = {
    {VT_MOD_ID_MISC, 63, build_mode, 50, INIT_FAIL_STOP, nullptr, nullptr, after_on, nullptr, after_fail},
};

// The access point is named "GNSS-" and the receiver's serial number; the
// stored password stays.
int name_access_point()
{
    uint8_t block[HW_FILE_SIZE];
    if (sys_read_hw_file(block) != 0) {
        VT_LOG(VT_LOG_ERROR, "can't get hardwareinfo to initialize wifi\n");
        return -1;
    }
    char serial[HW_FILE_SERIAL_LEN + 1], ssid[21] = {}, password[21] = {}, name[21] = {};
    uint32_t type = 0;
    sys_hw_file_serial(block, serial);
    // snprintf truncates the name to 20 characters. For example, serial "12345678" gives
    // "GNSS-12345678".
    snprintf(name, sizeof(name), "GNSS-%s", serial);
    // The mode is stored as AP before mng_init__wifi reads it back.
    conf_set_wifi_mode(WIFI_MODE_AP);
    // Type and password are written back exactly as read, so only the SSID changes. If the read
    // fails, nothing is stored but 0 is still returned.
    if (conf_get_wifi_ap_param(ssid, sizeof(ssid), &type, password, sizeof(password)) == 0) {
        conf_set_wifi_ap_param(name, sizeof(name), type, password, sizeof(password));
    }
    std::memset(password, 0, sizeof(password));
    return 0;
}

int share_outtime(vt_action *act, uint32_t entry)
{
    // The deadline is re-armed first, so polling continues every 30 ticks even while sharing is
    // off or the 3G status is unavailable.
    vt_chang_one_outtime_action(entry, WIFI_SHARE_TICKS, &act->act_id);
    uint32_t share = 0;
    const share_3g_status *st = get_3g_status_share_data_area();
    if (conf_get_wifi_share(&share) != 0 || share != 1 || st == nullptr) {
        return 0;
    }
    uint32_t state = 0;
    std::memcpy(&state, st->raw, 4);
    bool connected = state == MODEM_CONNECTED;
    // Only changes are sent. A connect sends 1 once, a disconnect sends 0 once, and nothing is
    // sent while the state holds.
    if (connected != g_share_active) {
        uint32_t on = connected ? 1 : 0;
        manager_ask_command_send(VT_MOD_ID_MISC, VT_ACT_ID_NONE, MISC_SET_WIFI_INTERNET, &on, sizeof(on));
        g_share_active = connected;
    }
    return 0;
}
} // namespace

const init_row kInitWifi = {
    .type = MNG_ACTION_TYPE__INIT_WIFI,
    .first_ticks = 50,
    .budget = 600,
    .deadline_cost = 50,
    .rearm_ticks = 50,
    .on_deadline = INIT_DEADLINE_BUDGET,
    .stages = kStages,
    .stage_count = 1,
    .timeout_line = "mng initialize wifi outtime ...\n",
    .failure_line = "mng initialize wifi failure\n",
};

int mng_init__wifi()
{
    // The access point is named even when auto-open is off; a failure here stops the whole
    // initialisation.
    if (name_access_point() != 0) {
        return -1;
    }
    uint32_t on = 0;
    // With auto-open off or unreadable, no init action starts and the call still succeeds.
    if (conf_get_wifi_auto_open(&on) != 0 || on != 1) {
        printf("WifiAutoOpen == VT_FALSE\n");
        return 0;
    }
    if (conf_get_wifi_mode(&g_wifi_mode) != 0 || (g_wifi_mode != WIFI_MODE_AP && g_wifi_mode != WIFI_MODE_CLIENT)) {
        VT_LOG(VT_LOG_ERROR, "WifiMode( %d ) not valid value\n", static_cast<int>(g_wifi_mode));
        return -1;
    }
    return init_action_start(MNG_ACTION_TYPE__INIT_WIFI);
}

int mng_init__led_ctrl_wifi()
{
    uint32_t on = 0, mode = 0;
    conf_get_wifi_auto_open(&on);
    conf_get_wifi_mode(&mode);
    // The LED shows 3 when auto-open is not 1, which includes a failed read since `on` stays 0.
    // Otherwise the value comes from the mode.
    uint32_t value = on != 1 ? 3 : ui_led_from_wifi_mode(mode);
    led(value);
    return 0;
}

int mng_init__wifi_share()
{
    uint32_t on = 0, mode = 0;
    // Sharing is switched on only for auto-open in AP mode; in any other case the stored share
    // setting is left as it is.
    if (conf_get_wifi_auto_open(&on) == 0 && on == 1 && conf_get_wifi_mode(&mode) == 0 && mode == WIFI_MODE_AP) {
        conf_set_wifi_share(1);
    }
    g_share_active = false;
    vt_action *act = nullptr;
    // The action pointer is not kept: each deadline hands it to share_outtime, which re-arms it.
    if (vt_action_start(MNG_ACTION_TYPE__WIFI_SHARE, 0, VT_ACT_ID_NONE, WIFI_SHARE_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "action_allocate > err\n");
        return -1;
    }
    return 0;
}

int mng_init__wifi_share__outtime(vt_action *act, uint32_t entry)
{
    return share_outtime(act, entry);
}
