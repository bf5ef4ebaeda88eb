// Power status of the Wi-Fi and of the built-in radio: 0..3, 2 on, 3 off or
// failed; both start at 3. The requests that answer a power state read these.
#pragma once
#include <cstdint>

enum : uint32_t {
    POWER_STATUS_ON = 2,
    POWER_STATUS_OFF = 3,
};

// Store s (0..3); 4 and above are refused (-1) and the old value stays.
// The Wi-Fi setter writes "Wifi Connect" / "Wifi Disconnect" to the user log.
int table_set_wifi_power_status(uint32_t s);
uint32_t table_get_wifi_power_status();
int table_set_radio_power_status(uint32_t s);
uint32_t table_get_radio_power_status();
// Both back to 3 (start of the manager).
void table_power_status_reset();
