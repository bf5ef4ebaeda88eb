/*
 * Keeps one watchdog action for the data-source port pair. The init call stores the pair and then
 * either starts the action or pushes back its existing timeout. The timeout handler clears the
 * stored state, so port_monitor_active then reports false.
 */
#include "table/port_monitor.h"

#include <cstring>

#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_outtime.h"

namespace
{
uint32_t g_pair[2] = {};
uint32_t g_act = VT_ACT_ID_NONE;
uint32_t g_entry = VT_ACT_ID_NONE;
} // namespace

int mng_init__monitor_data_source_io(const uint32_t pair[2])
{
    std::memcpy(g_pair, pair, sizeof(g_pair));
    // Re-arming moves the existing entry's deadline to PORT_MONITOR_TICKS from now instead of
    // starting a second action.
    if (g_act != VT_ACT_ID_NONE && g_entry != VT_ACT_ID_NONE) {
        return vt_chang_one_outtime_action(g_entry, PORT_MONITOR_TICKS, &g_act);
    }
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__PORT_MONITOR, 0, VT_ACT_ID_NONE, PORT_MONITOR_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "action_allocate > err\n");
        return -1;
    }
    g_act = act->act_id;
    g_entry = *vt_action_outtime_entry(act);
    return 0;
}

bool port_monitor_active(uint32_t pair[2])
{
    bool on = g_act != VT_ACT_ID_NONE && g_entry != VT_ACT_ID_NONE;
    if (on && pair != nullptr) {
        std::memcpy(pair, g_pair, sizeof(g_pair));
    }
    return on;
}

int mng_action__port_monitor__outtime(vt_action *act, uint32_t entry)
{
    g_act = VT_ACT_ID_NONE;
    g_entry = VT_ACT_ID_NONE;
    std::memset(g_pair, 0, sizeof(g_pair));
    return release_action_outtime(entry, act);
}
