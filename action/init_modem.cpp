// 3G modem: power on, band mode, then (when configured) dial. The whole
// sequence has 6000 ticks; a user who reconfigures the modem cancels it.
#include <cstring>

#include "action/init_rows.h"
#include "action/init_steps.h"
#include "conf/conf_accessors.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
constexpr uint32_t kPowerOnLen = 352;
// The band used when the stored band mode cannot be read.
constexpr uint32_t kBandDefault = 3;
// Holds the act id of the running modem init so stop_3g_init_proccess can find it; VT_ACT_ID_NONE
// when there is none.
uint32_t g_modem_act = VT_ACT_ID_NONE;

int build_power_on(uint8_t *, uint32_t *len, uint32_t *)
{
    *len = kPowerOnLen; // zeros
    return 0;
}

int build_band(uint8_t *out, uint32_t *len, uint32_t *)
{
    uint32_t band = kBandDefault;
    // Set again because a failed accessor may have written to band.
    if (conf_get_3g_band_mode(&band) != 0) {
        band = kBandDefault;
    }
    conf_gprs_account acc{};
    // A circuit-switched data account needs the 2G band.
    if (conf_get_grps_account(&acc) == 0 && acc.csd_enable == 1) {
        band = 1;
        // The forced band 1 is also stored, so later reads of the band mode agree with what was
        // sent.
        conf_set_3g_band_mode(band);
    }
    std::memcpy(out, &band, 4);
    *len = 4;
    return 0;
}

int build_dial(uint8_t *out, uint32_t *len, uint32_t *)
{
    conf_gprs_account acc{};
    if (conf_get_grps_account(&acc) != 0) {
        return -1;
    }
    std::memcpy(out, &acc, sizeof(acc));
    // The local account copy is wiped after it has been copied into the payload.
    std::memset(&acc, 0, sizeof(acc));
    *len = sizeof(conf_gprs_account);
    return 0;
}

// Auto dial set to 1 goes on to the dial stage. Otherwise the init ends here as done and no dial
// is sent.
int after_band(vt_action *, init_priv *)
{
    uint32_t dial = 0;
    if (conf_get_3g_auto_dial(&dial) == 0 && dial == 1) {
        return INIT_NEXT;
    }
    VT_LOG(VT_LOG_INFO, "mng initialize 3g success, configure not auto dail\n");
    return INIT_DONE;
}

void waited(vt_action *, init_priv *p)
{
    // Elapsed seconds come from the remaining budget, 600 minus budget / 10. For example, a budget
    // of 5200 logs 80.
    VT_LOG(VT_LOG_INFO, "mng init 3g have waited %d seconds now ...\n", 600 - p->budget / 10);
}

const init_stage kStages[] = {
    {VT_MOD_ID_MISC, 38, build_power_on, 0, INIT_FAIL_LATER, "mng init 3g hardware open success\n", nullptr, nullptr,
     nullptr, nullptr},
    {VT_MOD_ID_MISC, 40, build_band, 0, INIT_FAIL_RESEND, "inig 3g bandmoe cmd ok\n", nullptr, after_band, nullptr,
     nullptr},
    {VT_MOD_ID_MISC, 34, build_dial, 0, INIT_FAIL_WAIT, "mng auto dail 3G success\n", nullptr, nullptr, nullptr,
     nullptr},
};
} // namespace

const init_row kInitModem = {
    .type = MNG_ACTION_TYPE__INIT_MODEM,
    .first_ticks = 80,
    .budget = 6000,
    .deadline_cost = 80,
    .rearm_ticks = 80,
    .on_deadline = INIT_DEADLINE_BUDGET,
    .stages = kStages,
    .stage_count = 3,
    .on_rearm = waited,
    .done_line = "mng initialize 3G success\n",
    .timeout_line = "mng to misc 3g init outtime ...\n",
    .failure_line = "mng initilize 3g failure\n",
};

int mng_init__3g()
{
    uint32_t on = 0;
    if (conf_get_3g_auto_power_on(&on) != 0 || on != 1) {
        VT_LOG(VT_LOG_INFO, "3g not configured to power on automatically\n");
        return 0;
    }
    vt_action *act = nullptr;
    // With auto power-on off, this is not reached; the function returns 0 above and no init
    // starts.
    if (init_action_start(MNG_ACTION_TYPE__INIT_MODEM, 0, &act) != 0) {
        return -1;
    }
    // Saved only after a successful start, which is what the stop function checks against.
    g_modem_act = act->act_id;
    return 0;
}

void stop_3g_init_proccess()
{
    vt_action *act = nullptr;
    // A stale id is cleared without logging when the action cannot be fetched, is not in use, or
    // now belongs to another action type.
    if (g_modem_act == VT_ACT_ID_NONE || vt_action_get(g_modem_act, &act) != 0 || act->in_use == 0 ||
        act->type != MNG_ACTION_TYPE__INIT_MODEM) {
        g_modem_act = VT_ACT_ID_NONE;
        return;
    }
    // Releases the modem action's timeout entry, then forgets the id.
    release_action_outtime(*vt_action_outtime_entry(act), act);
    g_modem_act = VT_ACT_ID_NONE;
    VT_LOG(VT_LOG_INFO, "user stop 3g initialization process\n");
}
