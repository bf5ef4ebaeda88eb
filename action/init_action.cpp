/*
 * Drives every init action from its kInitSpecs row. init_action_start begins a row at a stage or
 * through its fan-out, and init_action_send_stage builds and sends one stage and arms its
 * deadline. init_action__answer judges each answer and moves on, while init_action__outtime
 * re-arms, re-sends or gives up. The state they share is the action's init_priv: stage selects the
 * answer's stage, pending counts fan-out answers, budget counts down at deadlines and resend_due
 * marks a paused re-send.
 */
#include "action/init_action.h"

#include <cstring>
#include <iterator>

#include "action/init_rows.h"
#include "action/init_steps.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
// Searched in order by init_row_of, so the first row of a type wins; init_register_action_types
// registers each row's type.
const init_row *const kInitSpecs[] = {
    &kInitBt, &kInitModem, &kInitWifi, &kInitRadio, &kInitGnss, &kInitTime, &kInitUart, &kInitDatalink, &kInitNetserver,
};

void log_line(int level, const char *line)
{
    if (line != nullptr && line[0] != '\0') {
        VT_LOG(level, "%s", line);
    }
}

constexpr uint32_t kResendPauseTicks = 2;

// Releases with the entry kept in the action's head, not init_priv::entry.
int release(vt_action *act)
{
    return release_action_outtime(*vt_action_outtime_entry(act), act);
}

int stop(vt_action *act, const init_row *row)
{
    log_line(VT_LOG_ERROR, row->stop_line != nullptr ? row->stop_line : row->failure_line);
    return release(act);
}
} // namespace

uint32_t init_answer_word(const uint8_t *dat, uint32_t len, uint32_t offset)
{
    uint32_t v = 0;
    // The word must lie wholly inside the answer: with len 6 and offset 4, bytes 4..7 are not all
    // there, so 0 is returned.
    if (dat != nullptr && len >= offset + 4) {
        std::memcpy(&v, dat + offset, 4);
    }
    return v;
}

const init_row *init_row_of(uint32_t type)
{
    for (const init_row *s : kInitSpecs) {
        if (s->type == type) {
            return s;
        }
    }
    return nullptr;
}

int init_action_give_up(vt_action *act)
{
    const init_row *row = init_row_of(act->type);
    if (row != nullptr) {
        log_line(VT_LOG_ERROR, row->timeout_line);
        log_line(VT_LOG_ERROR, row->failure_line);
    }
    return release(act);
}

int init_action_send_stage(vt_action *act, uint32_t stage)
{
    const init_row *row = init_row_of(act->type);
    if (row == nullptr || stage >= row->stage_count) {
        return -1;
    }
    const init_stage &st = row->stages[stage];
    auto *p = vt_action_priv<init_priv>(act);
    p->stage = stage;
    // One static buffer, cleared before each build so bytes from an earlier stage never go out; a
    // stage without a builder sends an empty payload.
    static uint8_t buf[VT_CMD_DAT_MAX];
    std::memset(buf, 0, sizeof(buf));
    uint32_t len = 0, cmd = st.cmd;
    if (st.build != nullptr && st.build(buf, &len, &cmd) != 0) {
        log_line(VT_LOG_ERROR, row->failure_line);
        release(act);
        return -1;
    }
    if (manager_ask_command_send(st.mod, act->act_id, cmd, buf, len) != 0) {
        VT_LOG(VT_LOG_ERROR, "send to module %u command %u failure\n", st.mod, cmd);
        log_line(VT_LOG_ERROR, row->failure_line);
        release(act);
        return -1;
    }
    if (st.ticks != 0) {
        vt_chang_one_outtime_action(p->entry, st.ticks, &act->act_id);
    }
    return 0;
}

int init_action_start(uint32_t type, uint32_t first_stage, vt_action **out)
{
    const init_row *row = init_row_of(type);
    if (row == nullptr) {
        return -1;
    }
    vt_action *act = nullptr;
    if (vt_action_start(type, 0, VT_ACT_ID_NONE, row->first_ticks, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "action_allocate > err\n");
        return -1;
    }
    auto *p = vt_action_priv<init_priv>(act);
    p->budget = row->budget - row->start_cost;
    p->stage = first_stage;
    p->retry = 0;
    p->pending = 0;
    p->resend_due = 0;
    if (out != nullptr) {
        *out = act;
    }
    // A fan-out sends all its asks now; 0 sent releases at once and still returns 0, otherwise
    // pending holds how many answers release the action.
    if (row->fan_out != nullptr) {
        int sent = row->fan_out(act);
        if (sent < 0) {
            log_line(VT_LOG_ERROR, row->failure_line);
            release(act);
            return -1;
        }
        if (sent == 0) {
            log_line(VT_LOG_INFO, row->empty_line);
            release(act);
            return 0;
        }
        p->pending = static_cast<uint32_t>(sent);
        return 0;
    }
    // The first stage keeps the row's first deadline.
    const init_stage &st = row->stages[first_stage];
    int rc = init_action_send_stage(act, first_stage);
    // Sending the first stage armed that stage's own ticks, and this puts the row's first_ticks
    // back. Example: first_ticks 50 and stage ticks 10 end up armed at 50.
    if (rc == 0 && st.ticks != 0 && st.ticks != row->first_ticks) {
        vt_chang_one_outtime_action(p->entry, row->first_ticks, &act->act_id);
    }
    return rc;
}

int init_action__answer(const uint8_t *pkg, vt_action *act)
{
    if (act == nullptr) {
        VT_LOG(VT_LOG_ERROR, "parameter error\n");
        return -1;
    }
    const init_row *row = init_row_of(act->type);
    if (row == nullptr) {
        VT_LOG(VT_LOG_ERROR, "action type is wrong : %d\n", static_cast<int>(act->type));
        return -1;
    }
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0 || len == 0) {
        VT_LOG(VT_LOG_ERROR, "get_cmd_dat  get_gnss_data_asw_cmd error\n");
        return -1;
    }
    // Longer answers are cut to VT_CMD_DAT_MAX; an empty answer was refused above without touching
    // the action.
    len = len > VT_CMD_DAT_MAX ? VT_CMD_DAT_MAX : len;
    auto *p = vt_action_priv<init_priv>(act);
    if (row->fan_out != nullptr) {
        if (p->pending > 0) {
            --p->pending;
        }
        // Every answer counts, whatever it says; the last one awaited releases the action.
        if (p->pending == 0) {
            log_line(VT_LOG_INFO, row->done_line);
            return release(act);
        }
        return 0;
    }
    if (p->stage >= row->stage_count) {
        return 0; // holding: answers to the re-sends of the last stage
    }
    const init_stage &st = row->stages[p->stage];
    // A stage's own check must return exactly 1; otherwise the answer's first word must be 1.
    bool ok = st.check != nullptr ? st.check(dat, len) == 1 : init_answer_word(dat, len) == 1;
    if (!ok) {
        log_line(VT_LOG_ERROR, st.fail_line);
        if (st.after_fail != nullptr) {
            st.after_fail(act, p);
        }
        switch (st.on_fail) {
        case INIT_FAIL_RESEND:
            return init_action_send_stage(act, p->stage);
        case INIT_FAIL_WAIT:
            return 0;
        case INIT_FAIL_LATER:
            // The re-send waits for the 2-tick deadline, where init_action__outtime sees
            // resend_due and sends the stage again.
            p->resend_due = 1;
            vt_chang_one_outtime_action(p->entry, kResendPauseTicks, &act->act_id);
            return 0;
        case INIT_FAIL_STOP:
            break;
        }
        return stop(act, row);
    }
    log_line(VT_LOG_INFO, st.ok_line);
    int next = st.after_ok != nullptr ? st.after_ok(act, p) : INIT_NEXT;
    switch (next) {
    case INIT_HOLD:
        p->stage = row->stage_count;
        return 0;
    case INIT_DONE:
        return release(act);
    case INIT_STOP:
        return stop(act, row);
    case INIT_NEXT:
        // A hook may also return a stage index; any index past the last stage, like the step after
        // the last, ends the init as done.
        next = static_cast<int>(p->stage) + 1;
        break;
    default:
        break;
    }
    if (next >= static_cast<int>(row->stage_count)) {
        log_line(VT_LOG_INFO, row->done_line);
        return release(act);
    }
    return init_action_send_stage(act, static_cast<uint32_t>(next));
}

int init_action__outtime(vt_action *act, uint32_t entry)
{
    if (act == nullptr) {
        return -1;
    }
    const init_row *row = init_row_of(act->type);
    if (row == nullptr) {
        return release_action_outtime(entry, act);
    }
    auto *p = vt_action_priv<init_priv>(act);
    p->entry = entry;
    if (p->resend_due != 0) {
        // The pause after a failed answer: send the stage again, no cost.
        p->resend_due = 0;
        // Re-armed before the re-send, so a stage with its own ticks replaces this deadline while
        // one with 0 keeps rearm_ticks; no budget is spent.
        vt_chang_one_outtime_action(entry, row->rearm_ticks, &act->act_id);
        return init_action_send_stage(act, p->stage);
    }
    if (row->on_deadline == INIT_DEADLINE_GIVE_UP) {
        return init_action_give_up(act);
    }
    if (row->on_deadline == INIT_DEADLINE_BUDGET) {
        // Example: budget 100, start cost 20 and deadline cost 30 leave 80, then 50, 20 and -10,
        // so the third deadline gives up.
        p->budget -= row->deadline_cost;
        if (p->budget <= 0) {
            return init_action_give_up(act);
        }
    }
    vt_chang_one_outtime_action(entry, row->rearm_ticks, &act->act_id);
    if (row->on_rearm != nullptr) {
        row->on_rearm(act, p);
    }
    return 0;
}

int init_register_action_types()
{
    for (const init_row *s : kInitSpecs) {
        if (register_action_type(VT_MOD_ID_MNG, s->type, init_action__answer, init_action__outtime) != 0) {
            return -1;
        }
    }
    // Wi-Fi sharing gets only a deadline handler; a failed registration stops the loop and returns
    // -1 before reaching it.
    return register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__WIFI_SHARE, nullptr, mng_init__wifi_share__outtime);
}
