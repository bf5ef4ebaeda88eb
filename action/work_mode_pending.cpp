#include "action/work_mode_pending.h"

#include "action/work_mode.h"
#include "action/work_mode_state.h"
#include "conf/conf_accessors.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "sys/sys_services.h"

namespace
{
struct target {
    uint32_t h_datalink;
    uint32_t s_datalink;
    uint32_t mode;
    bool operator==(const target &) const = default;
};

// The stored target this check last tried to reach. It is tried once: not
// again while the stored target stays the same, until the evaluation has seen
// the receiver running it. A switch that fails, or that succeeds while the
// evaluation cannot confirm it, so never turns into a loop of switches.
target g_attempted{};
bool g_have_attempted = false;
bool g_quiet_over = false;   // uptime reached the quiet start-up time
uint32_t g_grace_logged = 0; // the success whose grace time was logged
uint32_t g_grace_over = 0;   // the success whose mode has been seen running

// A mode a switch has just reached may not show itself running at once: the
// caster connection or the GSM call of a mobile mode comes up some seconds
// after the switch ends. For two minutes after a success its target is not
// switched to again, unless it has been seen running since; then the usual
// rule applies (tried once).
bool just_reached(const target &stored)
{
    target t{};
    long long age = 0;
    uint32_t serial = 0;
    if (!work_mode_last_reached(&t.h_datalink, &t.s_datalink, &t.mode, &age, &serial) || !(t == stored) ||
        age >= WM_PENDING_GRACE_SECONDS || serial == g_grace_over) {
        return false;
    }
    if (g_grace_logged != serial) {
        g_grace_logged = serial;
        VT_LOG(VT_LOG_INFO, "[work mode] %s just reached: %d s for it to show itself running\n", wm_mode_name(t.mode),
               static_cast<int>(WM_PENDING_GRACE_SECONDS));
    }
    return true;
}
bool g_uptime_failed = false;

// The quiet start-up time ends once /proc/uptime reads 200 s or more. Read
// while it lasts only; an uptime that cannot be read is not retried and keeps
// it quiet (no switch the manager starts on its own at an unknown time).
bool quiet_time_over()
{
    if (g_quiet_over || g_uptime_failed) {
        return g_quiet_over;
    }
    uint32_t up = 0;
    if (sys_get_uptime(&up) != 0) {
        VT_LOG(VT_LOG_ERROR, "[work mode] uptime not readable: pending work mode waits for a switch\n");
        g_uptime_failed = true;
        return false;
    }
    g_quiet_over = up >= WM_PENDING_QUIET_SECONDS;
    return g_quiet_over;
}

void start_switch(const target &t)
{
    if (!wm_h_datalink_valid(t.h_datalink) || !wm_s_datalink_valid(t.s_datalink)) {
        VT_LOG(VT_LOG_ERROR, "[work mode] pending work mode %s has no valid datalinks (h %d, s %d): not started\n",
               wm_mode_name(t.mode), static_cast<int>(t.h_datalink), static_cast<int>(t.s_datalink));
        return;
    }
    VT_LOG(VT_LOG_INFO, "[work mode] pending work mode %s (h %d, s %d) attempted\n", wm_mode_name(t.mode),
           static_cast<int>(t.h_datalink), static_cast<int>(t.s_datalink));
    conf_base_position pos{};
    if (conf_get_base_position(&pos) != 0 || pos.base_mode == 0) {
        pos = {WM_BASE_MODE_ROVER, 0, 0, 0};
    }
    const wm_request req = {VT_MOD_ID_MNG, t.h_datalink, t.s_datalink, t.mode, pos.b, pos.l, pos.h, pos.base_mode};
    uint32_t code = 0;
    if (work_mode_switch_start(req, 0, VT_ACT_ID_NONE, &code) != 0) {
        VT_LOG(VT_LOG_ERROR, "[work mode] own switch to %s refused, code %d\n", wm_mode_name(t.mode),
               static_cast<int>(code));
    }
}
} // namespace

void work_mode_pending_check()
{
    const uint32_t state = wm_record_read().state;
    if ((state == WM_STATE_UNKNOWN || state == WM_STATE_FAILED) && !quiet_time_over()) {
        return;
    }
    if (work_mode_switch_running()) {
        return;
    }
    const wm_record rec = work_mode_state_evaluate();
    target stored{};
    if (conf_get_new_work_mode(&stored.h_datalink, &stored.s_datalink, &stored.mode) != 0) {
        return;
    }
    if (stored == target{rec.h_datalink, rec.s_datalink, rec.mode}) {
        g_have_attempted = false; // running it: a later difference may be tried again
        target t{};
        long long age = 0;
        uint32_t serial = 0;
        if (work_mode_last_reached(&t.h_datalink, &t.s_datalink, &t.mode, &age, &serial) && t == stored) {
            g_grace_over = serial;
        }
        return;
    }
    if (stored.mode < WM_ROVER_CORS || stored.mode > WM_BASE_COMBINATION ||
        (g_have_attempted && g_attempted == stored) || just_reached(stored)) {
        return;
    }
    g_attempted = stored;
    g_have_attempted = true;
    start_switch(stored);
}

int mng_action__check_new_work_mode__outtime(vt_action *act, uint32_t entry)
{
    // Lives for the life of the process.
    vt_chang_one_outtime_action(entry, WM_PENDING_TICKS, &act->act_id);
    work_mode_pending_check();
    return 0;
}

int mng_check_new_work_mode()
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__CHECK_NEW_WORK_MODE, 0, VT_ACT_ID_NONE, WM_PENDING_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "[work mode] start pending work mode check failure\n");
        return -1;
    }
    return 0;
}

int work_mode_pending_register_action_type()
{
    return register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__CHECK_NEW_WORK_MODE, nullptr,
                                mng_action__check_new_work_mode__outtime);
}

void work_mode_pending_reset()
{
    g_attempted = {};
    g_have_attempted = false;
    g_quiet_over = false;
    g_uptime_failed = false;
    g_grace_logged = 0;
    g_grace_over = 0;
}
