/*
 * Registers the answer and timeout handlers of the radio-frequency action, and only a timeout
 * handler for the port-monitor action, under the manager module.
 */
#include "table/table_actions.h"

#include "framework/vt_action.h"
#include "framework/vt_action_types.h"
#include "framework/vt_module_ids.h"
#include "table/port_monitor.h"
#include "table/radio_frq.h"

int table_register_action_types()
{
    // The || stops at the first failure, so a failed radio registration skips the port monitor and
    // -1 is returned.
    if (register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__RADIO_FRQ, mng_action__radio_frq__answer,
                             mng_action__radio_frq__outtime) != 0 ||
        register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__PORT_MONITOR, nullptr,
                             mng_action__port_monitor__outtime) != 0) {
        return -1;
    }
    return 0;
}
