/*
 * Registers the answer and timeout handlers of the four panel-related action types from one table,
 * in table order.
 */
#include "action/panel_action_types.h"

#include "action/dial_3g_chain.h"
#include "action/gnss_data_query.h"
#include "action/panel_power_off.h"
#include "action/power_status_query.h"
#include "framework/vt_action_types.h"
#include "framework/vt_module_ids.h"

int panel_register_action_types()
{
    const vt_action_type types[] = {
        {MNG_ACTION_TYPE__PANEL_POWER_OFF, mng_action__ui_set_power_off__answer, mng_action__ui_set_power_off__outtime},
        {MNG_ACTION_TYPE__DIAL_3G, mng_action__dial_3g__answer, mng_action__dial_3g__outtime},
        {MNG_ACTION_TYPE__GNSS_DATA_QUERY, mng_action__get_gnss_data__answer, mng_action__get_gnss_data__outtime},
        {MNG_ACTION_TYPE__POWER_STATUS, mng_action__get_power_status__answer, mng_action__get_power_status__outtime},
    };
    // The loop stops at the first refusal, and types earlier in the table stay registered.
    for (const auto &t : types) {
        if (register_action_type(VT_MOD_ID_MNG, t.type, t.answer, t.outtime) != 0) {
            return -1;
        }
    }
    return 0;
}
