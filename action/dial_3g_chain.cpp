/*
 * Runs 3G dial on or off as a chain of misc commands on one action and answers the requester once
 * with a result word. dial_3g_chain_start sends the first step. mng_action__dial_3g__answer picks
 * the next step from priv->step, and mng_action__dial_3g__outtime spends the budget at each
 * deadline. Every ending goes through finish, which answers and releases the action.
 */
#include "action/dial_3g_chain.h"

#include <cstring>

#include "action/wifi_mode_cmd.h"
#include "conf/conf_accessors.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "table/power_status.h"

namespace
{
enum dial_step : uint32_t { STEP_STATUS, STEP_CONNECT, STEP_DISCONNECT };

// Private record of the chain: step is the command whose answer is awaited, budget the ticks left
// before a deadline answers 3, rearm the ticks of each new deadline and step_budget what each
// deadline takes.
struct dial_priv {
    uint32_t entry;
    int32_t budget;
    uint32_t step;
    uint32_t mod;
    uint32_t answer_id;
    uint32_t rearm;
    uint32_t step_budget;
};

// Records the step before sending so the answer handler knows which answer arrives; connect
// carries the account read from the configuration, status and disconnect a single zero word.
int send_step(vt_action *act, dial_priv *priv, uint32_t step)
{
    priv->step = step;
    if (step == STEP_CONNECT) {
        conf_gprs_account acc{};
        conf_get_grps_account(&acc);
        return manager_ask_command_send(VT_MOD_ID_MISC, act->act_id, MISC_CMD_SET_3G_PPP_CONNECT, &acc, sizeof(acc));
    }
    uint32_t zero = 0;
    uint32_t cmd = step == STEP_STATUS ? MISC_CMD_GET_3G_DIAL_STATUS : MISC_CMD_SET_3G_PPP_DISCONNECT;
    return manager_ask_command_send(VT_MOD_ID_MISC, act->act_id, cmd, &zero, sizeof(zero));
}

// Result words: 1 for a modem already on line, 2 for a connect that was not sent, 3 for a spent
// budget, otherwise the first word of misc's connect or disconnect answer.
int finish(vt_action *act, dial_priv *priv, uint32_t result)
{
    if (manager_answer_command_send(priv->mod, act->req_act_id, priv->answer_id, &result, sizeof(result)) != 0) {
        VT_LOG(VT_LOG_ERROR, "3g dial answer to module %u failure\n", static_cast<unsigned>(priv->mod));
    }
    return release_action_outtime(priv->entry, act);
}

// The Wi-Fi shares the modem's connection when it is powered and set to share.
bool sharing_wanted()
{
    uint32_t share = 0;
    return table_get_wifi_power_status() == POWER_STATUS_ON && conf_get_wifi_share(&share) == 0 && share != 0;
}

void share_internet(uint32_t on)
{
    manager_ask_command_send(VT_MOD_ID_MISC, VT_ACT_ID_NONE, MISC_CMD_SET_WIFI_INTERNET, &on, sizeof(on));
}
} // namespace

int dial_3g_chain_start(const dial_3g_requester &req, bool on)
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__DIAL_3G, req.cmd_id, req.act_id, req.timing.first, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_bt_info : action_allocate > err\n");
        return -1;
    }
    auto *priv = vt_action_priv<dial_priv>(act);
    // With the panel timing the budget starts at 620 - 20 = 600; each deadline takes 5, so 120
    // deadlines re-arm for 20 ticks and the 121st answers 3: 20 + 120 × 20 = 2420 ticks.
    priv->budget = static_cast<int32_t>(req.timing.budget) - static_cast<int32_t>(req.timing.first_step);
    priv->rearm = req.timing.rearm;
    priv->step_budget = req.timing.step;
    priv->mod = req.mod;
    priv->answer_id = req.answer_id;
    if (send_step(act, priv, on ? STEP_STATUS : STEP_DISCONNECT) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send  3g dial error \n");
        release_action_outtime(priv->entry, act);
        return -2;
    }
    return 0;
}

int mng_action__dial_3g__answer(const uint8_t *pkg, vt_action *act)
{
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (act == nullptr || act->type != MNG_ACTION_TYPE__DIAL_3G || get_cmd_dat(pkg, &dat) != 0 ||
        get_cmd_len(pkg, &len) != 0) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    auto *priv = vt_action_priv<dial_priv>(act);
    uint32_t word = 0; // a short answer reads as zero
    std::memcpy(&word, dat, len < sizeof(word) ? len : sizeof(word));
    switch (priv->step) {
    case STEP_STATUS:
        if (word == DIAL_3G_ONLINE) {
            return finish(act, priv, 1);
        }
        vt_chang_one_outtime_action(priv->entry, priv->rearm, &act->act_id);
        if (send_step(act, priv, STEP_CONNECT) != 0) {
            return finish(act, priv, 2);
        }
        return 0;
    case STEP_CONNECT:
        // Sharing is switched on only after a connect that answers 1; any other word is relayed
        // without touching it.
        if (word == 1 && sharing_wanted()) {
            share_internet(1);
        }
        return finish(act, priv, word);
    default:
        if (word == 1) {
            share_internet(0);
        }
        return finish(act, priv, word);
    }
}

int mng_action__dial_3g__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        return -1;
    }
    auto *priv = vt_action_priv<dial_priv>(act);
    if (priv->budget >= 1) {
        priv->budget -= static_cast<int32_t>(priv->step_budget);
        vt_chang_one_outtime_action(entry, priv->rearm, &act->act_id);
        return 0;
    }
    priv->entry = entry;
    return finish(act, priv, 3);
}
