// Power status of the Wi-Fi and of the built-in radio: 0..3, 2 on, 3 off or
// failed; both start at 3. The requests that answer a power state read these.
// Also the mail-alert flag and the probe of the real Wi-Fi state.
#pragma once
#include <cstdint>

enum : uint32_t {
    POWER_STATUS_ON = 2,
    POWER_STATUS_OFF = 3,
};

// Store s (0..3); 4 and above are refused (-1) and the old value stays.
// The Wi-Fi setter writes "Wifi Connect" (2) / "Wifi Disconnect" (3) to the user log.
int table_set_wifi_power_status(uint32_t s);
uint32_t table_get_wifi_power_status();
int table_set_radio_power_status(uint32_t s);
uint32_t table_get_radio_power_status();
// Both back to 3 (start of the manager).
void table_power_status_reset();

// The Wi-Fi as it really is: 2 when its light "/sys/class/leds/LED23/brightness"
// reads "255" or hostapd, wpa_supplicant or udhcpc runs, else 3.
uint32_t table_probe_wifi_power_status();

// Mail alerts on (1) or off (0); start-up reads it from the configuration.
void table_set_mail_alert_flag(uint32_t on);
uint32_t table_get_mail_alert_flag();
// 1 when the configuration's mail-alert switch reads 1, else 0; stored.
uint32_t table_load_mail_alert_flag();
