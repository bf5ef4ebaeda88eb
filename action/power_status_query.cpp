/*
 * Relays misc's power status to whichever module asked. One action per query holds the requester's
 * module and answer id. Both misc's answer and the timeout end through `finish`, which answers 20
 * bytes and releases the action. Only a real answer also feeds the power-status mails.
 */
#include "action/power_status_query.h"

#include <algorithm>
#include <cstring>

#include "action/mng_action__send_mail.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
struct status_priv {
    uint32_t entry;
    uint32_t mod;
    uint32_t answer_id;
};

int finish(vt_action *act, status_priv *priv, const uint8_t *status)
{
    // The answer goes back under the requester's own action id. A failed send is only logged, and
    // the action is released regardless.
    if (manager_answer_command_send(priv->mod, act->req_act_id, priv->answer_id, status, POWER_STATUS_ANSWER_SIZE) !=
        0) {
        VT_LOG(VT_LOG_ERROR, "power status answer to module %u failure\n", static_cast<unsigned>(priv->mod));
    }
    return release_action_outtime(priv->entry, act);
}
} // namespace

int power_status_query_start(const power_status_requester &req)
{
    vt_action *act = nullptr;
    if (vt_action_start(MNG_ACTION_TYPE__POWER_STATUS, req.cmd_id, req.act_id, req.wait_ticks, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_bt_info : action_allocate > err\n");
        return -1;
    }
    auto *priv = vt_action_priv<status_priv>(act);
    priv->mod = req.mod;
    priv->answer_id = req.answer_id;
    // Misc is asked with a 4-byte zero as the command body.
    uint32_t zero = 0;
    if (manager_ask_command_send(VT_MOD_ID_MISC, act->act_id, MISC_CMD_GET_POWER_STATUS, &zero, sizeof(zero)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send  MNG_TO_MISC_CMD_ID__GET_POWER_STATUS error \n");
        release_action_outtime(priv->entry, act);
        return -2;
    }
    return 0;
}

int mng_action__get_power_status__answer(const uint8_t *pkg, vt_action *act)
{
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (act == nullptr || act->type != MNG_ACTION_TYPE__POWER_STATUS || get_cmd_dat(pkg, &dat) != 0 ||
        get_cmd_len(pkg, &len) != 0) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    uint8_t status[POWER_STATUS_ANSWER_SIZE] = {};
    // A short answer is zero-padded and a long one is cut to 20 bytes. For example, a 12-byte
    // answer leaves bytes 12 to 19 at zero.
    std::memcpy(status, dat, std::min<uint32_t>(len, sizeof(status)));
    int rc = finish(act, vt_action_priv<status_priv>(act), status);
    // After the answer: a mail takes a sender slot and must not delay it.
    mng_mail_alert__power_status(status, sizeof(status));
    return rc;
}

int mng_action__get_power_status__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        return -1;
    }
    auto *priv = vt_action_priv<status_priv>(act);
    // The timer's entry is stored so that `finish` releases this timer entry.
    priv->entry = entry;
    // A timed-out query is answered with 20 zero bytes and raises no mail.
    const uint8_t zeros[POWER_STATUS_ANSWER_SIZE] = {};
    return finish(act, priv, zeros);
}
