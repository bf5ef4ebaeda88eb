// Actions: pending pieces of work that wait for an answer or a deadline. The
// pool hands out fixed-size records; the action-type table maps a type to its
// answer and timeout functions.
#pragma once
#include <cstddef>
#include <cstdint>

struct vt_systime {
    uint32_t sec; // monotonic seconds modulo 100 (never moved by a clock step)
    uint32_t usec;
};

// Head of every action record; the type's private area follows it. By
// convention the private area's first u32 holds the timeout entry number.
struct vt_action {
    uint32_t act_id; // index in the pool, fixed at creation
    uint8_t in_use;
    uint8_t ask_mods; // bit m set once an ask of this action went to module m; 0 before any
    uint8_t pad[2];
    vt_systime alloc_time;
    uint32_t req_cmd_id; // the cmd_id of the ask being served
    uint32_t req_act_id; // the act_id to answer with
    uint32_t type;
};
static_assert(sizeof(vt_action) == 28, "action head is 28 bytes");

enum : uint32_t {
    VT_MNG_ACTION_SIZE = 392,
    VT_MNG_ACTION_PRIV = VT_MNG_ACTION_SIZE - sizeof(vt_action), // 364
};

// The private area of an action as the type's own record.
template <typename T> T *vt_action_priv(vt_action *act)
{
    static_assert(sizeof(T) <= VT_MNG_ACTION_PRIV, "private record larger than the action's private area");
    return reinterpret_cast<T *>(reinterpret_cast<uint8_t *>(act) + sizeof(vt_action));
}
uint32_t *vt_action_outtime_entry(vt_action *act); // first private word

using vt_answer_fn = int (*)(const uint8_t *pkg, vt_action *act);
using vt_outtime_fn = int (*)(vt_action *act, uint32_t entry);

struct vt_action_type {
    uint32_t type;
    vt_answer_fn answer;
    vt_outtime_fn outtime;
};

void time_get_systime(vt_systime *t);

int vt_action_list_init(uint32_t action_num, uint32_t action_size);
int vt_action_allocate(vt_action **act);
int vt_action_free(vt_action *act);
int vt_action_get(uint32_t act_id, vt_action **act);
uint32_t vt_action_in_use_count();

int action_type_init(uint32_t uTypeNum);
int register_action_type(uint32_t uModId, uint32_t type, vt_answer_fn answer, vt_outtime_fn outtime);
int unregister_action_type(uint32_t uModId, uint32_t type);
// Drop the action type table (tests: a later action_type_init starts afresh).
void vt_action_type_reset();
// Drop the action pool and the type table (tests only).
void vt_action_reset();
vt_action_type *get_action_type_struct(uint32_t uModId, uint32_t type);
vt_answer_fn get_action_answer_fun(uint32_t uModId, uint32_t type);
vt_outtime_fn get_action_outtime_fun(uint32_t uModId, uint32_t type);

// Records that an ask of action `act_id` went to module `mod` (the send
// functions call this): answers are accepted from every module the action
// has asked during its life (the publish action asks gnss, dsm and misc).
void vt_action_note_ask(uint32_t act_id, uint32_t mod);

// An answer packet received from module `from_mod`. The action is found by
// its act_id; an answer from a module the action never asked is logged and
// dropped (-1), so no module can answer for another.
int do_module_answer_cmd(const uint8_t *pkg, uint32_t from_mod);
int do_action_outtime(uint32_t type, vt_action *act, uint32_t entry);

// Empty the timeout entry, then free the action.
int release_action_outtime(uint32_t entry, vt_action *act);
