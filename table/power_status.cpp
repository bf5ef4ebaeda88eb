/*
 * Holds the Wi-Fi and radio power status and the mail alert flag in file-scope variables for the
 * request handlers. Both statuses pass through one range check. The Wi-Fi status can also be
 * probed from an LED brightness file or from running Wi-Fi processes, and the mail alert flag can
 * be reloaded from the configuration.
 */
#include "table/power_status.h"

#include <cstdio>
#include <cstring>

#include "conf/conf_accessors.h"
#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "framework/zlog.h"
#include "sys/sys_services.h"

namespace
{
uint32_t g_wifi = POWER_STATUS_OFF;
uint32_t g_radio = POWER_STATUS_OFF;
uint32_t g_mail_alert = 0;

int set_status(uint32_t *slot, uint32_t s)
{
    if (s > POWER_STATUS_OFF) {
        VT_LOG(VT_LOG_ERROR, "ePowerStatus not valid value\n");
        return -1;
    }
    *slot = s;
    return 0;
}

bool wifi_led_lit()
{
    FILE *fp = fopen(vt_path("/sys/class/leds/LED23/brightness").c_str(), "re");
    if (fp == nullptr) {
        return false;
    }
    char buf[4] = {};
    size_t n = fread(buf, 1, 3, fp);
    fclose(fp);
    // Only "255" in the first three bytes counts as lit; "25" or a failed open reads as unlit.
    return n == 3 && std::strncmp(buf, "255", 3) == 0;
}

bool wifi_process_runs()
{
    int pids[1];
    // The names are matched as prefixes, so any process whose name begins with one of them counts,
    // and the first hit ends the search.
    for (const char *name : {"hostapd", "wpa_supplicant", "udhcpc"}) {
        if (sys_find_pids_by_name(name, pids, 1) > 0) {
            return true;
        }
    }
    return false;
}
} // namespace

int table_set_wifi_power_status(uint32_t s)
{
    if (set_status(&g_wifi, s) != 0) {
        return -1;
    }
    // Only statuses 2 and 3 are logged; 0 and 1 are stored silently.
    if (g_userlog != nullptr && (s == POWER_STATUS_ON || s == POWER_STATUS_OFF)) {
        zlog_info(g_userlog, "%s", s == POWER_STATUS_ON ? "Wifi Connect" : "Wifi Disconnect");
    }
    return 0;
}

uint32_t table_get_wifi_power_status()
{
    return g_wifi;
}

int table_set_radio_power_status(uint32_t s)
{
    return set_status(&g_radio, s);
}

uint32_t table_get_radio_power_status()
{
    return g_radio;
}

void table_power_status_reset()
{
    g_wifi = POWER_STATUS_OFF;
    g_radio = POWER_STATUS_OFF;
}

uint32_t table_probe_wifi_power_status()
{
    return wifi_led_lit() || wifi_process_runs() ? POWER_STATUS_ON : POWER_STATUS_OFF;
}

void table_set_mail_alert_flag(uint32_t on)
{
    g_mail_alert = on == 1 ? 1 : 0;
}

uint32_t table_get_mail_alert_flag()
{
    return g_mail_alert;
}

uint32_t table_load_mail_alert_flag()
{
    uint32_t on = 0;
    // A failed configuration read turns the flag off, and any value other than 1 also counts as
    // off.
    table_set_mail_alert_flag(conf_get_mail_alert_enable(&on) == 0 ? on : 0);
    return g_mail_alert;
}
