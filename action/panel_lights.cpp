/*
 * Turns status reports from record, GNSS and misc into front-panel light commands sent to ui. It
 * also maps a Wi-Fi mode to its light value.
 */
#include "action/panel_lights.h"

#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

int ui_led_set(uint32_t led_cmd, uint32_t value)
{
    // The value travels as its 4 raw bytes. A failed send is logged with both the command and the
    // value.
    if (manager_ask_command_send(VT_MOD_ID_UI, VT_ACT_ID_NONE, led_cmd, &value, sizeof(value)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_ui_ask_command_send  led %u ( %u ) error \n", static_cast<unsigned>(led_cmd),
               static_cast<unsigned>(value));
        return -1;
    }
    return 0;
}

uint32_t ui_led_from_record_status(uint32_t status)
{
    // Status 3 sets the recording light to 4, and status 0 or 1 sets it idle at 5. Any other
    // status sends nothing and returns 0.
    if (status == 3) {
        ui_led_set(UI_CMD_LED_RECORD, UI_LED_RECORDING);
        return UI_CMD_LED_RECORD;
    }
    if (status == 0 || status == 1) {
        ui_led_set(UI_CMD_LED_RECORD, UI_LED_RECORD_IDLE);
        return UI_CMD_LED_RECORD;
    }
    return 0;
}

uint32_t ui_led_from_gnss_status(uint32_t status)
{
    // Only status 1 lights the GNSS data light, with value 7.
    if (status != 1) {
        return 0;
    }
    ui_led_set(UI_CMD_LED_GNSS_DATA, UI_LED_GNSS_DATA_ON);
    return UI_CMD_LED_GNSS_DATA;
}

uint32_t ui_led_from_misc_status(uint32_t status)
{
    if (status == 2) {
        ui_led_set(UI_CMD_LED_CTRL_DATA, UI_LED_DATA_ON);
        VT_LOG(VT_LOG_DEBUG, "mng to ui cmd: MNG_TO_UI_CMD_ID__LED_CTRL_DATA \n");
        return UI_CMD_LED_CTRL_DATA;
    }
    // Status 1 yields no light and no log. Every status other than 1 and 2 is logged as an error.
    if (status != 1) {
        VT_LOG(VT_LOG_ERROR, "para of status err:%d\n", static_cast<int>(status));
    }
    return 0;
}

uint32_t ui_led_from_wifi_mode(uint32_t mode)
{
    // The value is only returned and nothing is sent here. For example, mode 2 (client) gives 4
    // and an unknown mode gives 1.
    switch (mode) {
    case 1: // access point
        return 2;
    case 2: // client
        return 4;
    default:
        return 1;
    }
}
