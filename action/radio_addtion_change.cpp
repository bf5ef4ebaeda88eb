/*
 * Changes one field of the radio's additional parameters for a peer. The whole record is read, one
 * field is replaced, and the result is stored and sent to misc under an action that keeps the
 * previous record. Misc's answer keeps or reverts the store and is relayed to the requester under
 * id 2. The timer re-arms three times before answering 3.
 */
#include "action/radio_addtion_change.h"

#include <algorithm>
#include <cstring>

#include "action/radio_addtion.h"
#include "framework/vt_action.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
// Answer id under which the requester gets the result.
constexpr uint32_t kDevSetResult = 2;

struct change_priv {
    uint32_t entry;
    // Timer expiries so far; the first three only re-arm the wait.
    uint32_t expiries;
    uint32_t requester;
    // The record as it was before the change, put back when misc refuses.
    radio_addtion previous;
};

void answer(const vt_action *act, uint32_t requester, uint32_t result)
{
    if (manager_answer_command_send(requester, act->req_act_id, kDevSetResult, &result, sizeof(result)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_dev_answer_command_send MNG_TO_DEV_CMD_ID__ASW_SET_RESULT failure\n");
    }
}

int change_answer(const uint8_t *pkg, vt_action *act)
{
    auto *p = vt_action_priv<change_priv>(act);
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    uint32_t result = 0; // a short answer reads as zero
    if (get_cmd_dat(pkg, &dat) == 0 && get_cmd_len(pkg, &len) == 0) {
        std::memcpy(&result, dat, std::min<uint32_t>(len, sizeof(result)));
    }
    // Any result other than 1 counts as a refusal and restores the previous record. When that
    // restore fails, nothing is answered and the action stays for the timer.
    if (result != 1 && radio_addtion_set(&p->previous) != 0) {
        // The timer answers 3.
        VT_LOG(VT_LOG_ERROR, "conf_set_radio_addtion_para  failure\n");
        return -1;
    }
    // The requester gets misc's result as it came, whether 1 or otherwise.
    answer(act, p->requester, result);
    return release_action_outtime(p->entry, act);
}

int change_outtime(vt_action *act, uint32_t entry)
{
    auto *p = vt_action_priv<change_priv>(act);
    // Expiries 0, 1 and 2 re-arm for 99 ticks, so silence is answered 3 after 80 + 3 × 99 = 377
    // ticks.
    if (p->expiries < RADIO_ADDTION_REARMS) {
        ++p->expiries;
        vt_chang_one_outtime_action(entry, RADIO_ADDTION_REARM, &act->act_id);
        return 0;
    }
    answer(act, p->requester, 3);
    return release_action_outtime(entry, act);
}

void apply(radio_addtion *rec, radio_addtion_field field, const uint8_t *value, uint32_t len)
{
    uint32_t code = 0;
    // Only the first 4 bytes at most count. With fewer, the remaining bytes of the code stay zero.
    std::memcpy(&code, value, std::min<uint32_t>(len, sizeof(code)));
    switch (field) {
    case RADIO_FIELD_SENSITIVITY:
        rec->sensitivity = code;
        break;
    case RADIO_FIELD_FEC:
        rec->fec = code;
        break;
    case RADIO_FIELD_CALLSIGN:
        // The call sign is cleared first, so a short value leaves its tail at zero; at most 25
        // bytes are taken.
        std::memset(&rec->callsign, 0, sizeof(rec->callsign));
        std::memcpy(&rec->callsign, value, std::min<uint32_t>(len, sizeof(rec->callsign)));
        break;
    }
}
} // namespace

int radio_addtion_register()
{
    // Registration is done once. When the type already has this answer handler, nothing is
    // registered again.
    if (get_action_answer_fun(VT_MOD_ID_MNG, MNG_ACTION_TYPE__DEV_RADIO_ADDTION) == change_answer) {
        return 0;
    }
    return register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__DEV_RADIO_ADDTION, change_answer, change_outtime);
}

int radio_addtion_change(radio_addtion_field field, const uint8_t *value, uint32_t len, uint32_t requester,
                         uint32_t req_cmd_id, uint32_t req_act_id)
{
    radio_addtion previous{};
    // A failed read stops everything before any action is taken or anything is stored.
    if (radio_addtion_get(&previous) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_radio_addtion_para failure\n");
        return -1;
    }
    radio_addtion changed = previous;
    apply(&changed, field, value, len);
    vt_action *act = nullptr;
    if (radio_addtion_register() != 0 || vt_action_start(MNG_ACTION_TYPE__DEV_RADIO_ADDTION, req_cmd_id, req_act_id,
                                                         RADIO_ADDTION_FIRST_WAIT, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "radio additional parameters : action_allocate > err\n");
        return -1;
    }
    auto *p = vt_action_priv<change_priv>(act);
    p->expiries = 0;
    p->requester = requester;
    p->previous = previous;
    // The changed record is stored before misc is asked. A failed store releases the action
    // without asking misc.
    if (radio_addtion_set(&changed) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_radio_addtion_para  failure\n");
        release_action_outtime(p->entry, act);
        return -1;
    }
    if (manager_ask_command_send(VT_MOD_ID_MISC, act->act_id, RADIO_ADDTION_MISC_CMD, &changed, sizeof(changed)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send MNG_TO_MISC_CMD_ID__SET_RADIO_ADDTION_PARA error \n");
        // After a failed send the previous record is written back before the action is released.
        radio_addtion_set(&previous);
        release_action_outtime(p->entry, act);
        return -1;
    }
    return 0;
}
