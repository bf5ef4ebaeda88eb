/*
 * Hooks for the power rows. The power-status query hands its work to the power-status action,
 * which answers later. The after hooks update the power-state tables only when misc answered
 * result 1. The build hooks replace the request's word with a stored setting before the row is
 * forwarded.
 */
#include "cmd_parsers/req_power_status.h"

#include <cstring>

#include "action/panel_lights.h"
#include "action/power_status_query.h"
#include "action/wifi_mode_cmd.h"
#include "cmd_parsers/req_adapters.h"
#include "conf/conf_accessors.h"
#include "framework/vt_module_ids.h"
#include "table/power_status.h"

req_reply req_get_power_status(const req_ctx &ctx)
{
    // The requester record lets the action answer on its own later: who asked, the row's answer
    // id, the action and command ids, and the row's first wait.
    power_status_requester req{ctx.requester, ctx.row->answer_id, ctx.act_id, ctx.cmd_id, ctx.row->wait.first};
    int rc = power_status_query_start(req);
    static const uint8_t kNone[1] = {};
    // rc 0 defers the reply to the action; rc -2 answers an empty payload at once; any other code
    // gives reply_drop.
    return rc == 0 ? reply_deferred() : (rc == -2 ? reply_payload(kNone, 0) : reply_drop());
}

void req_after_radio_power_on(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        table_set_radio_power_status(POWER_STATUS_ON);
    }
}

void req_after_radio_power_off(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        table_set_radio_power_status(POWER_STATUS_OFF);
    }
}

void req_after_wifi_power_off(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        table_set_wifi_power_status(POWER_STATUS_OFF);
    }
}

void req_after_wifi_power_on(const req_ctx &, uint32_t result)
{
    if (result != 1) {
        return;
    }
    table_set_wifi_power_status(POWER_STATUS_ON);
    // The mode is applied before the light is set. If the stored mode cannot be read, mode stays 0
    // and the light is set for mode 0.
    wifi_mode_apply_stored();
    uint32_t mode = 0;
    conf_get_wifi_mode(&mode);
    ui_led_set(UI_CMD_LED_WIFI, ui_led_from_wifi_mode(mode));
}

void req_after_3g_dial_off(const req_ctx &, uint32_t result)
{
    if (result == 1) {
        const uint32_t off = 0;
        req_notify(VT_MOD_ID_MISC, MISC_CMD_SET_WIFI_INTERNET, &off, sizeof(off));
    }
}

namespace
{
// Writes the stored word into out as 4 bytes and sets len to 4. A failing getter returns -1 and
// leaves out and len untouched.
int give_stored(int (*get)(uint32_t *), uint8_t *out, uint32_t *len)
{
    uint32_t v = 0;
    if (get(&v) != 0) {
        return -1;
    }
    std::memcpy(out, &v, sizeof(v));
    *len = sizeof(v);
    return 0;
}
} // namespace

int req_build_radio_power_on(const req_ctx &, uint8_t *out, uint32_t *len, uint32_t *)
{
    return give_stored(conf_get_radio_auto_power_on, out, len);
}

int req_build_wifi_power_on(const req_ctx &, uint8_t *out, uint32_t *len, uint32_t *)
{
    return give_stored(conf_get_wifi_mode, out, len);
}

int req_read_wifi_power_probe(uint8_t *out, uint32_t len)
{
    return req_put(out, len, table_probe_wifi_power_status());
}
