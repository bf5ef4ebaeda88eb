// The command that puts the Wi-Fi in a mode: misc 63 with the 48-byte
// access-point parameters, or misc 64 with the 4-byte client flag.
#pragma once
#include <cstdint>

enum : uint32_t {
    WIFI_MODE_AP = 1,
    WIFI_MODE_CLIENT = 2,
    MISC_CMD_SET_WIFI_MODE_AP = 63,
    MISC_CMD_SET_WIFI_MODE_CLIENT = 64,
    MISC_CMD_SET_WIFI_INTERNET = 66,
};

#pragma pack(push, 1)
struct wifi_ap_cmd {
    char ssid[20];
    uint32_t password_type;
    char password[20];
    uint32_t on;
};
#pragma pack(pop)
static_assert(sizeof(wifi_ap_cmd) == 48);

// Fills `out` (at least 48 bytes) for `mode` from the stored parameters.
// 0, or -1 for another mode (logged) or a failed read.
int wifi_mode_command(uint32_t mode, uint8_t *out, uint32_t *len, uint32_t *cmd);
// Sends the command of the stored mode to misc with no action.
int wifi_mode_apply_stored();
