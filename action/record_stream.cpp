/*
 * Runs the open and close of a record stream as one framework action that moves through a step
 * field. An open first asks gnss for the position, and only a valid position makes the stream a
 * requester of the raw and ephemeris data and sends the recorder's open. A close sends the
 * recorder's close at once. stream_answer moves the action from step to step, stream_outtime
 * resends the position ask and the open once each, and finish answers the requester and then
 * releases the action. start checks the record id and registers the action type before it takes an
 * action.
 */
#include "action/record_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "action/dat_src_types.h"
#include "action/mng_action__dat_sub_pub.h"
#include "conf/conf_record.h"
#include "framework/vt_action.h"
#include "framework/vt_action_types.h"
#include "framework/vt_command.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
// Answer command id that carries the 32-bit result back to the requester.
constexpr uint32_t kDevSetResult = 2;
// The data a stream subscribes to while open and drops after a successful close; the two raw ids
// get the stream's rate, and the other two come as they arrive.
constexpr uint32_t kStreamData[] = {DAT_ID_RAW, DAT_ID_RAW2, DAT_ID_EPH, DAT_ID_EPH2};

enum step : uint32_t { STEP_POSITION, STEP_OPEN, STEP_CLOSE };

// Private block of the action: the outtime entry, the current step, whether that step was already
// resent, who asked, and the record id (1..CONF_RECORD_STREAM_MAX).
struct stream_priv {
    uint32_t entry;
    uint32_t step;
    uint32_t retried;
    uint32_t requester;
    uint32_t rec_id;
};

#pragma pack(push, 1)
struct file_open_cmd {
    uint32_t rec_id;
    conf_record_stream stream;
};
#pragma pack(pop)
static_assert(sizeof(file_open_cmd) == 212, "open command is 212 bytes");

void answer(const vt_action *act, const stream_priv &p, uint32_t result)
{
    if (p.requester == VT_MOD_ID_MNG) { // reopened at start-up: nobody waits for it
        VT_LOG(VT_LOG_INFO, "Record id %d reopened at start-up: result %d\n", static_cast<int>(p.rec_id),
               static_cast<int>(result));
        return;
    }
    // Any other requester gets answer id 2 with the result; a failed send is only logged, and the
    // action is released by finish all the same.
    if (manager_answer_command_send(p.requester, act->req_act_id, kDevSetResult, &result, sizeof(result)) != 0) {
        VT_LOG(VT_LOG_ERROR, "mng_to_dev_answer_command_send MNG_TO_DEV_CMD_ID__ASW_SET_RESULT failure\n");
    }
}

int send_step(vt_action *act, const stream_priv &p)
{
    switch (p.step) {
    case STEP_POSITION: {
        const uint8_t ask[RECORD_STREAM_POSITION_LEN] = {};
        return manager_ask_command_send(VT_MOD_ID_GNSS, act->act_id, RECORD_STREAM_GNSS_POSITION, ask, sizeof(ask));
    }
    case STEP_OPEN: {
        file_open_cmd c{};
        c.rec_id = p.rec_id;
        // A record id whose stored parameters cannot be read sends nothing, and -1 makes the
        // caller end the step.
        if (conf_get_record_para(p.rec_id, &c.stream) != 0) {
            return -1;
        }
        return manager_ask_command_send(VT_MOD_ID_FILE, act->act_id, RECORD_STREAM_FILE_OPEN, &c, sizeof(c));
    }
    default:
        return manager_ask_command_send(VT_MOD_ID_FILE, act->act_id, RECORD_STREAM_FILE_CLOSE, &p.rec_id,
                                        sizeof(p.rec_id));
    }
}

bool blh_valid(const record_stream_blh &p)
{
    // Rejects a cleared flag, NaN or infinite values, a latitude beyond ±90 or a longitude beyond
    // ±180, and the exact point 0,0; the height is only checked for being finite.
    return p.valid != 0 && std::isfinite(p.b) && std::isfinite(p.l) && std::isfinite(p.h) && std::fabs(p.b) <= 90 &&
           std::fabs(p.l) <= 180 && (p.b != 0 || p.l != 0);
}

// The stream takes the raw data at its own rate (1 Hz when it has none) and
// the ephemeris as they come.
void register_stream(uint32_t rec_id)
{
    conf_record_stream s{};
    // A failed read or a rate of DAT_FRQ_OFF falls back to 1 Hz, so an open stream always asks for
    // raw data.
    uint32_t frq =
        conf_get_record_para(rec_id, &s) == 0 && s.dataFrequence > DAT_FRQ_OFF ? s.dataFrequence : DAT_FRQ_1HZ;
    for (uint32_t dat : kStreamData) {
        bool raw = dat == DAT_ID_RAW || dat == DAT_ID_RAW2;
        reg_dat_requester(dat, VT_MOD_ID_FILE, rec_id, {raw ? frq : DAT_FRQ_AUTO, 0});
    }
}

int finish(vt_action *act, stream_priv *p, uint32_t result)
{
    answer(act, *p, result);
    return release_action_outtime(p->entry, act);
}

int stream_answer(const uint8_t *pkg, vt_action *act)
{
    auto *p = vt_action_priv<stream_priv>(act);
    const uint8_t *dat = nullptr;
    uint32_t len = 0;
    // A package without readable data or length returns -1 and does not finish the action.
    if (get_cmd_dat(pkg, &dat) != 0 || get_cmd_len(pkg, &len) != 0) {
        return -1;
    }
    if (p->step == STEP_POSITION) {
        record_stream_blh blh{};
        // At most 28 bytes are copied, and a shorter answer leaves the rest zero. For example, a
        // 4-byte answer with valid = 1 keeps b = l = 0 and fails the check.
        std::memcpy(&blh, dat, std::min<uint32_t>(len, sizeof(blh)));
        if (!blh_valid(blh)) {
            VT_LOG(VT_LOG_ERROR, "Record id %d : no valid position\n", static_cast<int>(p->rec_id));
            return finish(act, p, 2);
        }
        VT_LOG(VT_LOG_INFO, "blh is vaild %lf %lf %lf\n", blh.b, blh.l, blh.h);
        // The stream becomes a data requester before the open is sent; retried is reset so the
        // open gets its own single resend.
        register_stream(p->rec_id);
        p->step = STEP_OPEN;
        p->retried = 0;
        if (send_step(act, *p) != 0) {
            return finish(act, p, 2);
        }
        // The open's deadline is 50 ticks, replacing the position ask's 90.
        vt_chang_one_outtime_action(p->entry, RECORD_STREAM_OPEN_WAIT, &act->act_id);
        return 0;
    }
    uint32_t result = 0;
    // Other steps read the recorder's 32-bit result, zero-filled when short, and pass it to the
    // requester unchanged.
    std::memcpy(&result, dat, std::min<uint32_t>(len, sizeof(result)));
    // Only result 1 switches the light, on after an open and off after a close; only a successful
    // close drops the four subscriptions.
    if (result == 1) {
        uint32_t light = p->step == STEP_OPEN ? 1 : 0;
        manager_ask_command_send(VT_MOD_ID_UI, VT_ACT_ID_NONE, RECORD_STREAM_UI_LIGHT, &light, sizeof(light));
        if (p->step == STEP_CLOSE) {
            for (uint32_t d : kStreamData) {
                unreg_dat_requester(d, VT_MOD_ID_FILE, p->rec_id);
            }
        }
    }
    return finish(act, p, result);
}

// Silence: one more try (the position ask after 50 ticks, the open after 10), then 3.
int stream_outtime(vt_action *act, uint32_t entry)
{
    auto *p = vt_action_priv<stream_priv>(act);
    // Kept so that finish releases this outtime entry.
    p->entry = entry;
    // A close is never resent, and a resend that fails to go out ends at once with 3. Worked: a
    // position ask silent for 90 ticks is resent with 50 more; if that is silent too, the action
    // ends with 3.
    if (p->step != STEP_CLOSE && p->retried == 0 && send_step(act, *p) == 0) {
        p->retried = 1;
        uint32_t wait = p->step == STEP_POSITION ? RECORD_STREAM_OPEN_WAIT : RECORD_STREAM_RETRY_WAIT;
        vt_chang_one_outtime_action(entry, wait, &act->act_id);
        return 0;
    }
    return finish(act, p, 3);
}

int start(uint32_t step, uint32_t wait, uint32_t rec_id, uint32_t requester, uint32_t req_cmd_id, uint32_t req_act_id)
{
    vt_action *act = nullptr;
    // Record ids are 1-based, so 0 and anything above CONF_RECORD_STREAM_MAX start nothing.
    if (rec_id < 1 || rec_id > CONF_RECORD_STREAM_MAX) {
        VT_LOG(VT_LOG_ERROR, "Record id %d not valid\n", static_cast<int>(rec_id));
        return -1;
    }
    // record_stream_register returns 0 at once when the type is already registered, so calling it
    // on every start is harmless.
    if (record_stream_register() != 0 ||
        vt_action_start(MNG_ACTION_TYPE__DEV_RECORD_STREAM, req_cmd_id, req_act_id, wait, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "record stream : action_allocate > err\n");
        return -1;
    }
    auto *p = vt_action_priv<stream_priv>(act);
    p->step = step;
    p->retried = 0;
    p->requester = requester;
    p->rec_id = rec_id;
    if (send_step(act, *p) != 0) {
        VT_LOG(VT_LOG_ERROR, "record stream %d : command send error\n", static_cast<int>(rec_id));
        // Nothing went out, so no answer will come; the action is freed here and -1 leaves the
        // answer to the caller.
        release_action_outtime(p->entry, act);
        return -1;
    }
    return 0;
}
} // namespace

int record_stream_register()
{
    // Compared by answer function, so a second call does not register the type again.
    if (get_action_answer_fun(VT_MOD_ID_MNG, MNG_ACTION_TYPE__DEV_RECORD_STREAM) == stream_answer) {
        return 0;
    }
    return register_action_type(VT_MOD_ID_MNG, MNG_ACTION_TYPE__DEV_RECORD_STREAM, stream_answer, stream_outtime);
}

int record_stream_open(uint32_t rec_id, uint32_t requester, uint32_t req_cmd_id, uint32_t req_act_id)
{
    return start(STEP_POSITION, RECORD_STREAM_POSITION_WAIT, rec_id, requester, req_cmd_id, req_act_id);
}

int record_stream_close(uint32_t rec_id, uint32_t requester, uint32_t req_cmd_id, uint32_t req_act_id)
{
    // A close skips the position and goes straight to the recorder with 80 ticks; the log line
    // follows only a close that was sent.
    if (start(STEP_CLOSE, RECORD_STREAM_CLOSE_WAIT, rec_id, requester, req_cmd_id, req_act_id) != 0) {
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "Record id %d switch off\n", static_cast<int>(rec_id));
    return 0;
}
