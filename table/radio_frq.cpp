/*
 * Sends a radio frequency to the misc module through a delayed action. Init stores the frequency
 * in a file-scope value and starts the action, the first timeout sends the request, and either the
 * answer or a second timeout releases the action.
 */
#include "table/radio_frq.h"

#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
float g_frq = 0;
constexpr uint32_t kAnswerTicks = 80;

struct frq_priv {
    uint32_t entry;
    uint32_t sent;
};
} // namespace

int set_radio_frequency_for_vt_ronly_action_init(float frq)
{
    // The frequency is not stored per action; every action reads g_frq when it sends, so a second
    // call before the first deadline makes both send the newer value.
    g_frq = frq;
    VT_LOG(VT_LOG_INFO, "===============set_radio_frequency_for_vt_ronly_action_init frq=%f \n",
           static_cast<double>(frq));
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__RADIO_FRQ, 0, VT_ACT_ID_NONE, RADIO_FRQ_DELAY_TICKS, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "action_allocate > err\n");
        return -1;
    }
    // Starts cleared so that the first deadline sends rather than releases.
    vt_action_priv<frq_priv>(act)->sent = 0;
    return 0;
}

int mng_action__radio_frq__outtime(vt_action *act, uint32_t entry)
{
    // The first deadline sends; the answer releases the action. A misc that
    // never answers does not keep it: a second deadline releases it.
    auto *p = vt_action_priv<frq_priv>(act);
    if (p->sent != 0) {
        VT_LOG(VT_LOG_ERROR, "set radio frequency: misc did not answer\n");
        return release_action_outtime(entry, act);
    }
    if (manager_ask_command_send(VT_MOD_ID_MISC, act->act_id, MISC_SET_RONLY_FRQ, &g_frq, sizeof(g_frq)) != 0) {
        VT_LOG(VT_LOG_ERROR, "set radio frequency send failure\n");
        return release_action_outtime(entry, act);
    }
    p->sent = 1;
    // The same entry is moved to kAnswerTicks (80) ticks from now, after which the sent branch
    // above releases it if no answer came.
    vt_chang_one_outtime_action(entry, kAnswerTicks, &act->act_id);
    return 0;
}

int mng_action__radio_frq__answer(const uint8_t *, vt_action *act)
{
    if (act == nullptr) {
        return -1;
    }
    return release_action_outtime(*vt_action_outtime_entry(act), act);
}
