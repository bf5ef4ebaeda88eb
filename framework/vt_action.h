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
    uint32_t act_id; // the id of the current (or last) use of this record: see vt_act_id_make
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

// An action id names a record and one use of it:
//   bits 0..8   slot: the record's index in the pool (pools hold at most 511
//               records, so slot 511 and with it VT_ACT_ID_NONE never occur)
//   bits 9..24  generation: counts the record's uses, so a record released and
//               handed out again (most recently released first) gets a new id
//               and a late answer to its previous use finds no action
//   bits 25..31 life: which run of the manager made the id (vt_action_set_life),
//               so answers left in the rings by a previous run match nothing
// Peers copy the id back unchanged and never interpret it.
enum : uint32_t {
    VT_ACT_SLOT_BITS = 9,
    VT_ACT_GEN_BITS = 16,
    VT_ACT_LIFE_BITS = 7,
    VT_ACT_SLOT_MASK = (1u << VT_ACT_SLOT_BITS) - 1,
    VT_ACT_GEN_MASK = (1u << VT_ACT_GEN_BITS) - 1,
    VT_ACT_LIFE_MASK = (1u << VT_ACT_LIFE_BITS) - 1,
    VT_ACT_POOL_MAX = VT_ACT_SLOT_MASK, // 511 records: slots 0..510
};
static_assert(VT_ACT_SLOT_BITS + VT_ACT_GEN_BITS + VT_ACT_LIFE_BITS == 32, "an action id is one u32");

constexpr uint32_t vt_act_id_make(uint32_t life, uint32_t gen, uint32_t slot)
{
    return ((life & VT_ACT_LIFE_MASK) << (VT_ACT_SLOT_BITS + VT_ACT_GEN_BITS)) |
           ((gen & VT_ACT_GEN_MASK) << VT_ACT_SLOT_BITS) | (slot & VT_ACT_SLOT_MASK);
}
constexpr uint32_t vt_act_id_slot(uint32_t act_id)
{
    return act_id & VT_ACT_SLOT_MASK;
}
constexpr uint32_t vt_act_id_gen(uint32_t act_id)
{
    return (act_id >> VT_ACT_SLOT_BITS) & VT_ACT_GEN_MASK;
}
constexpr uint32_t vt_act_id_life(uint32_t act_id)
{
    return act_id >> (VT_ACT_SLOT_BITS + VT_ACT_GEN_BITS);
}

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

// The life number of this run (0..127) put into every action id from the next
// vt_action_list_init on; the manager sets it before module_init, from a counter
// that each start advances. 0 until set.
void vt_action_set_life(uint32_t life);
uint32_t vt_action_life();

// More than VT_ACT_POOL_MAX records are refused (-1).
int vt_action_list_init(uint32_t action_num, uint32_t action_size);
int vt_action_allocate(vt_action **act);
int vt_action_free(vt_action *act);
// The action that act_id names: its record is in use and serves that very id
// (same generation and life); otherwise -1.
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
// its act_id; an answer whose id names a record now free or serving another
// use (a late answer, one from a previous run of the manager) is logged and
// dropped (-1), and so is an answer from a module the action never asked, so
// no module can answer for another.
int do_module_answer_cmd(const uint8_t *pkg, uint32_t from_mod);
int do_action_outtime(uint32_t type, vt_action *act, uint32_t entry);

// Empty the timeout entry, then free the action.
int release_action_outtime(uint32_t entry, vt_action *act);
