// Init actions: the start-up steps that need a peer's answer. Each is a row of
// kInitSpecs (type, first deadline, budget and what a deadline does) with a
// list of stages (what to send, what a failure does). One answer handler and
// one deadline handler run every row; an init's own code only builds payloads
// and reacts to a stage that succeeded.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

// Private record of every init action (after the common head).
struct init_priv {
    uint32_t entry;      // timeout entry
    int32_t budget;      // ticks left; unused without a budget
    uint32_t stage;      // index of the stage waiting for its answer
    uint32_t retry;      // re-sends left (GNSS board) or the init's own word
    uint32_t pending;    // answers still awaited by a fan-out init
    uint32_t resend_due; // 1: the next deadline re-sends the stage (after a failure)
};

enum init_deadline : uint8_t {
    INIT_DEADLINE_GIVE_UP, // the first deadline ends the init
    INIT_DEADLINE_BUDGET,  // cost taken from the budget; re-armed while some is left
    INIT_DEADLINE_FOREVER, // re-armed without end
};

enum init_fail : uint8_t {
    INIT_FAIL_STOP,   // log, release
    INIT_FAIL_RESEND, // send the stage again
    INIT_FAIL_WAIT,   // keep waiting for another answer
    INIT_FAIL_LATER,  // send the stage again after a short pause (2 ticks)
};

// What a stage's after-success hook wants next.
enum : int {
    INIT_NEXT = -1, // the following stage (or done after the last)
    INIT_DONE = -2, // release now, the hook has logged
    INIT_HOLD = -3, // stay in this stage until the deadline ends it
    INIT_STOP = -4, // release now as a failure
};

struct init_stage {
    uint32_t mod;
    uint32_t cmd;
    // Payload from the configuration; may change the command. -1 stops the
    // init (the builder logs why).
    int (*build)(uint8_t *out, uint32_t *len, uint32_t *cmd);
    uint32_t ticks; // deadline armed after this send; 0 keeps the running one
    init_fail on_fail;
    const char *ok_line;   // logged on success (INFO)
    const char *fail_line; // logged on failure (ERROR)
    // After success: INIT_NEXT, INIT_DONE, INIT_HOLD, INIT_STOP or a stage index.
    int (*after_ok)(vt_action *act, init_priv *p);
    // Answer check instead of the result word: 1 success, anything else failure.
    int (*check)(const uint8_t *dat, uint32_t len);
    // After a failed answer, before on_fail (a line of its own, a status).
    void (*after_fail)(vt_action *act, init_priv *p);
};

struct init_row {
    uint32_t type;
    uint32_t first_ticks;
    int32_t budget;        // 0: none
    int32_t start_cost;    // taken from the budget when the init starts
    int32_t deadline_cost; // taken at each deadline
    uint32_t rearm_ticks;
    init_deadline on_deadline;
    const init_stage *stages; // nullptr for a fan-out init
    uint32_t stage_count;
    // Fan-out: sends every ask under the action, returns how many went out
    // (answers then count down), or -1.
    int (*fan_out)(vt_action *act);
    // Extra work at each deadline that re-arms (a wait line, a re-send).
    void (*on_rearm)(vt_action *act, init_priv *p);
    const char *done_line;    // after the last stage / the last fan-out answer
    const char *empty_line;   // fan-out with nothing to send
    const char *timeout_line; // at give-up, before the failure line
    const char *failure_line; // at give-up
    const char *stop_line;    // after a stopped stage (nullptr: failure_line)
};

// The row row of an init action type, or nullptr.
const init_row *init_row_of(uint32_t type);

// Starts the init of `type` at stage `first_stage` (or its fan-out). 0 when it
// runs (or finished at once), -1 when it could not start.
int init_action_start(uint32_t type, uint32_t first_stage = 0, vt_action **out = nullptr);
// Sends stage `stage` of a running init and arms its deadline. -1 releases.
int init_action_send_stage(vt_action *act, uint32_t stage);
// Give up: log the row's lines, release the entry and the action.
int init_action_give_up(vt_action *act);

int init_action__answer(const uint8_t *pkg, vt_action *act);
int init_action__outtime(vt_action *act, uint32_t entry);

// Registers the nine init action types for module 0.
int init_register_action_types();

// Result word of an answer (first u32), 0 when the answer is shorter.
uint32_t init_answer_word(const uint8_t *dat, uint32_t len, uint32_t offset = 0);
