// Built-in radio: power on unless it is on already, then its parameters and
// frequency list.
#include <cstring>

#include "action/init_payloads.h"
#include "action/init_rows.h"
#include "action/init_steps.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "framework/vt_action_types.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "table/power_status.h"

namespace
{
// 0 until mng_init__radio runs, 1 while power-on is pending, 2 once the radio is on.
uint32_t g_radio_state = 0;

int build_power_on(uint8_t *out, uint32_t *len, uint32_t *)
{
    const uint32_t on = 1;
    std::memcpy(out, &on, 4);
    *len = 4;
    return 0;
}

// Logs the failing call's own text and returns -1 from the enclosing builder, so it fits only
// functions that return int.
#define RADIO_READ(call)                                                                                               \
    if ((call) != 0) {                                                                                                 \
        VT_LOG(VT_LOG_ERROR, "%s failure\n", #call);                                                                   \
        return -1;                                                                                                     \
    }

int build_param(uint8_t *out, uint32_t *len, uint32_t *)
{
    init_radio_param r{};
    // One byte longer than callsign_message so a 21-character message can be terminated here. Only
    // 21 bytes are copied, so such a message has no NUL in the payload.
    char message[sizeof(r.callsign_message) + 1] = {};
    RADIO_READ(conf_get_radio_frequence(&r.frequency));
    RADIO_READ(conf_get_radio_air_baud(&r.air_baud));
    RADIO_READ(conf_get_radio_power(&r.power));
    RADIO_READ(conf_get_radio_protocol(&r.protocol));
    RADIO_READ(conf_get_radio_stepper(&r.stepper));
    RADIO_READ(conf_get_radio_addtion_para(&r.sensitivity, &r.fec, &r.callsign_enable, &r.callsign_interval, message,
                                           sizeof(message)));
    RADIO_READ(conf_get_radio_channel_list_no_limit(&r.channels));
    // Copied after all the reads have succeeded; an early -1 leaves out untouched.
    std::memcpy(r.callsign_message, message, sizeof(r.callsign_message));
    std::memcpy(out, &r, sizeof(r));
    *len = sizeof(r);
    return 0;
}

// The power-on answer marks the radio on in the table and moves the state to 2 before the
// parameter stage.
int after_power_on(vt_action *, init_priv *)
{
    table_set_radio_power_status(POWER_STATUS_ON);
    g_radio_state = 2;
    return INIT_NEXT;
}

// A failed power-on marks the radio off in the table.
void power_on_failed(vt_action *, init_priv *)
{
    table_set_radio_power_status(POWER_STATUS_OFF);
}

const init_stage kStages[] = {
    {VT_MOD_ID_MISC, 59, build_power_on, 60, INIT_FAIL_STOP, nullptr, nullptr, after_power_on, nullptr,
     power_on_failed},
    {VT_MOD_ID_MISC, 61, build_param, 60, INIT_FAIL_STOP, "mng init misc radio success\n",
     "mng init misc radio failure\n", nullptr, nullptr, nullptr},
};
} // namespace

const init_row kInitRadio = {
    .type = MNG_ACTION_TYPE__INIT_RADIO,
    .first_ticks = 60,
    .budget = 600,
    .start_cost = 60,
    .deadline_cost = 15,
    .rearm_ticks = 60,
    .on_deadline = INIT_DEADLINE_BUDGET,
    .stages = kStages,
    .stage_count = 2,
    .timeout_line = "mng initialize radio outtime ...\n",
    .failure_line = "mng initialize radio failure\n",
    .stop_line = "stop init radio\n",
};

uint32_t mng_init__radio_state()
{
    return g_radio_state;
}

int mng_init__radio()
{
    // A radio that is already on starts from stage index 1 and skips the power-on stage.
    if (table_get_radio_power_status() == POWER_STATUS_ON) {
        g_radio_state = 2;
        return init_action_start(MNG_ACTION_TYPE__INIT_RADIO, 1);
    }
    g_radio_state = 1;
    uint32_t on = 0;
    // Without auto power-on, no init starts and the state stays at 1.
    if (conf_get_radio_auto_power_on(&on) != 0 || on != 1) {
        VT_LOG(VT_LOG_INFO, "radio not configured to auto power on \n");
        VT_LOG(VT_LOG_INFO, "mng stop initialize radio!!!\n");
        return 0;
    }
    return init_action_start(MNG_ACTION_TYPE__INIT_RADIO, 0);
}
