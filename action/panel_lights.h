// Indicator lights of the front panel and the commands that set them: each
// goes to ui with no action (VT_ACT_ID_NONE) and a 4-byte value.
#pragma once
#include <cstdint>

enum : uint32_t {
    UI_CMD_LED_RECORD = 34,
    UI_CMD_LED_CTRL_DATA = 35,
    UI_CMD_LED_GNSS_DATA = 36,
    UI_CMD_LED_WIFI = 37,
    UI_LED_RECORDING = 4,
    UI_LED_RECORD_IDLE = 5,
    UI_LED_DATA_ON = 5,
    UI_LED_GNSS_DATA_ON = 7,
};

// 0, or -1 when the command was not sent.
int ui_led_set(uint32_t led_cmd, uint32_t value);

// The reports that turn into lights; a status not listed is ignored (the
// peripherals' report logs it). Each returns the light set, or 0 for none.
uint32_t ui_led_from_record_status(uint32_t status);
uint32_t ui_led_from_gnss_status(uint32_t status);
uint32_t ui_led_from_misc_status(uint32_t status);
// The Wi-Fi light of a powered Wi-Fi: 2 access point, 4 client, 1 otherwise.
uint32_t ui_led_from_wifi_mode(uint32_t mode);
