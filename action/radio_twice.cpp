/*
 * Sends one radio setting (power, frequency, protocol or stepper) to misc twice under one action.
 * The first answer is relayed to dsm and triggers the repeat, and the second answer only ends the
 * action. Each answer of 1 stores the value in the configuration. The row table ties each misc
 * command to its configuration store and also decides which commands are accepted.
 */
#include "action/radio_twice.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "framework/vt_action.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
// Answer id under which dsm gets the result of the first send.
constexpr uint32_t kDsmSetResult = 99;

struct twice_priv {
    uint32_t entry;
    uint32_t counter; // 0 before misc's first answer, 1 after
    uint32_t misc_cmd;
    // The setting's raw 4 bytes, sent both times and stored on success.
    uint32_t value;
};

int store_power(uint32_t v)
{
    return conf_set_radio_power(v);
}
int store_frequency(uint32_t v)
{
    float f = 0;
    // The 4 bytes carry a float's bit pattern; for example, 0x3F800000 stores 1.0.
    std::memcpy(&f, &v, sizeof(f));
    return conf_set_radio_frequence(f);
}

struct twice_row {
    uint32_t misc_cmd;
    int (*store)(uint32_t);
    const char *store_name;
};
const twice_row kRows[] = {
    {RADIO_TWICE_POWER, store_power, "conf_set_radio_power"},
    {RADIO_TWICE_FREQUENCY, store_frequency, "conf_set_radio_frequence"},
    {RADIO_TWICE_PROTOCOL, conf_set_radio_protocol, "conf_set_radio_protocol"},
    {RADIO_TWICE_STEPPER, conf_set_radio_stepper, "conf_set_radio_stepper"},
};

const twice_row *row_of(uint32_t misc_cmd)
{
    // This is a linear search over the four rows, returning nullptr for a command with no row.
    auto it =
        std::find_if(std::begin(kRows), std::end(kRows), [&](const twice_row &r) { return r.misc_cmd == misc_cmd; });
    return it != std::end(kRows) ? it : nullptr;
}

void store(const twice_priv &p)
{
    const twice_row *r = row_of(p.misc_cmd);
    if (r != nullptr && r->store(p.value) != 0) {
        VT_LOG(VT_LOG_ERROR, "%s( ) failure\n", r->store_name);
    }
}

void answer_dsm(const vt_action *act, uint32_t result)
{
    if (manager_answer_command_send(VT_MOD_ID_DSM, act->req_act_id, kDsmSetResult, &result, sizeof(result)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_dsm_answer_command_send MNG_TO_DSM_CMD_ID__ASW_SET_RESULT failure\n");
    }
}

int radio_twice_answer(const uint8_t *pkg, vt_action *act)
{
    auto *p = vt_action_priv<twice_priv>(act);
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    uint32_t result = 0; // a short answer reads as zero
    if (get_cmd_dat(pkg, &dat) == 0 && get_cmd_len(pkg, &len) == 0) {
        std::memcpy(&result, dat, std::min<uint32_t>(len, sizeof(result)));
    }
    // Either answer of 1 stores the value, so success on both sends stores it twice.
    if (result == 1) {
        store(*p);
    }
    // A second answer ends the action without answering dsm again.
    if (p->counter != 0) {
        return release_action_outtime(p->entry, act);
    }
    // Only the first answer reaches dsm. Then the same command and value go to misc again under
    // the same action.
    answer_dsm(act, result);
    p->counter = 1;
    if (manager_ask_command_send(VT_MOD_ID_MISC, act->act_id, p->misc_cmd, &p->value, sizeof(p->value)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send repeat of %u failure\n", static_cast<unsigned>(p->misc_cmd));
        // A failed repeat ends the action; dsm already has its answer.
        return release_action_outtime(p->entry, act);
    }
    // The wait is re-armed for the second answer with the fixed second wait.
    vt_chang_one_outtime_action(p->entry, RADIO_TWICE_SECOND_WAIT, &act->act_id);
    return 0;
}

// Silence before the first answer is answered 3; after it, the repeat just ends.
int radio_twice_outtime(vt_action *act, uint32_t entry)
{
    auto *p = vt_action_priv<twice_priv>(act);
    if (p->counter == 0) {
        answer_dsm(act, 3);
    }
    return release_action_outtime(entry, act);
}
} // namespace

int radio_twice_register()
{
    // Registration is done once. When the type already has this answer handler, nothing is
    // registered again.
    if (get_action_answer_fun(VT_MOD_ID_MNG, MNG_ACTION_TYPE__DSM_RADIO_TWICE) == radio_twice_answer) {
        return 0;
    }
    return register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__DSM_RADIO_TWICE, radio_twice_answer,
                                radio_twice_outtime);
}

int radio_twice_start(uint32_t misc_cmd, uint32_t value, uint32_t first_wait, uint32_t req_cmd_id, uint32_t req_act_id)
{
    vt_action *act = nullptr;
    // Unknown commands are refused before any action is taken, so a started action always has a
    // row.
    if (row_of(misc_cmd) == nullptr || radio_twice_register() != 0 ||
        vt_action_start(MNG_ACTION_TYPE__DSM_RADIO_TWICE, req_cmd_id, req_act_id, first_wait, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "radio setting %u : action_allocate > err\n", static_cast<unsigned>(misc_cmd));
        return -1;
    }
    auto *p = vt_action_priv<twice_priv>(act);
    p->counter = 0;
    p->misc_cmd = misc_cmd;
    p->value = value;
    // This is the first send. Its wait comes from the caller, while the repeat always uses
    // RADIO_TWICE_SECOND_WAIT.
    if (manager_ask_command_send(VT_MOD_ID_MISC, act->act_id, misc_cmd, &value, sizeof(value)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_misc_ask_command_send %u error \n", static_cast<unsigned>(misc_cmd));
        release_action_outtime(p->entry, act);
        return -1;
    }
    return 0;
}
