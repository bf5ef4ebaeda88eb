/*
 * Keeps a fixed pool of action records and a table of action types, and hands answer packets and
 * timeouts to each type's functions. vt_action_list_init lays out the records in one block and
 * pairs them with a common_list whose indices are record slots. Allocate takes a slot and stamps a
 * new id from the life, the record's generation plus one and the slot; free gives the slot back.
 * vt_action_get accepts an id only while its record is in use and holds that same id.
 * do_module_answer_cmd checks the sender against the ask_mods bits that vt_action_note_ask set,
 * then calls the type's answer function.
 */
#include "framework/vt_action.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/time.h>

#include "framework/vt_clock.h"
#include "framework/vt_command.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"

namespace
{
// One calloc'd block of num records, each size bytes; free_list hands out slot indices and in_use
// counts the records handed out and not yet freed.
struct action_pool {
    uint8_t *records;
    uint32_t num;
    uint32_t size; // record size, a multiple of 4
    common_list *free_list;
    uint32_t in_use;
};
action_pool g_pool = {};
// Life put into every id made from here on; vt_action_set_life keeps it within 7 bits.
uint32_t g_life = 0;

// VT_ACT_ID_NONE masked to 9 bits is slot 511, one past slot 510, the last slot of a full
// 511-record pool.
static_assert(vt_act_id_slot(VT_ACT_ID_NONE) >= VT_ACT_POOL_MAX, "no record can be handed out as VT_ACT_ID_NONE");

struct type_table {
    vt_action_type *types;
    uint32_t num;
};
type_table g_types = {};

// Address of record i with no bounds check, so callers compare the slot against g_pool.num first;
// size is a multiple of 4, so every record keeps the block's 4-byte alignment.
vt_action *record(uint32_t i)
{
    return reinterpret_cast<vt_action *>(g_pool.records + static_cast<size_t>(i) * g_pool.size);
}

// Says why an answer's id names no action: a record serving another use, a
// free one, an id of a previous run, or no record at all.
void log_stale_answer(uint32_t act_id, uint32_t cmd_id, uint32_t from_mod)
{
    const uint32_t slot = vt_act_id_slot(act_id);
    if (g_pool.records == nullptr || slot >= g_pool.num) {
        VT_LOG(VT_LOG_ERROR, "answer cmd %u from module %u dropped: action id 0x%x names no record\n", cmd_id, from_mod,
               act_id);
        return;
    }
    const vt_action *now = record(slot);
    // The life test comes first, so an id from another run is reported as such even when its slot
    // happens to be in use now.
    const char *why = vt_act_id_life(act_id) != g_life ? "an id of a previous run of the manager"
                      : now->in_use != 0               ? "a late answer, the record serves another action now"
                                                       : "a late answer, the record is free";
    VT_LOG(VT_LOG_ERROR, "answer cmd %u from module %u for action 0x%x dropped: %s (record %u: 0x%x, %s)\n", cmd_id,
           from_mod, act_id, why, slot, now->act_id, now->in_use != 0 ? "in use" : "free");
}

// Common checks of the type registry; `fatal` ends the process on misuse.
bool type_checks(uint32_t uModId, uint32_t type, bool fatal)
{
    // Passes only for a module id 0..6 and a type 1..num-1, so type 0 never names a registered
    // entry; with fatal set, any failure exits the process.
    return vt_registry_check(g_types.types != nullptr, "Action type Manager not be initialized yet!!!\n", uModId, type,
                             g_types.num, fatal);
}
} // namespace

void time_get_systime(vt_systime *t)
{
    // Monotonic 12345 s and 678901 us give sec 45, usec 678901: only the last two digits of the
    // seconds are kept.
    struct timeval tv {
    };
    vt_clock_monotonic(&tv);
    t->sec = static_cast<uint32_t>(tv.tv_sec % 100);
    t->usec = static_cast<uint32_t>(tv.tv_usec);
}

uint32_t *vt_action_outtime_entry(vt_action *act)
{
    // The word right after the 28-byte head, i.e. byte 28 of the record; the minimum record size
    // keeps room for it.
    return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(act) + sizeof(vt_action));
}

int vt_action_list_init(uint32_t action_num, uint32_t action_size)
{
    // A second init drops the old pool, so every action handed out before becomes a dangling
    // pointer.
    if (g_pool.records != nullptr) {
        free(g_pool.records);
        common_list_free(g_pool.free_list);
        g_pool = {};
    }
    // Zero leaves the pool empty with free_list null, so every later allocate returns -1.
    if (action_num == 0 || action_size == 0) {
        VT_LOG(VT_LOG_DEBUG, "action_num(%d) action_size(%d)\n", static_cast<int>(action_num),
               static_cast<int>(action_size));
        return 0;
    }
    if (action_num > VT_ACT_POOL_MAX) {
        VT_LOG(VT_LOG_ERROR, "action_num(%u) above %u: action ids hold a 9-bit slot\n", action_num,
               static_cast<unsigned>(VT_ACT_POOL_MAX));
        return -1;
    }
    // Rounded up to 4 and then to at least 32 (head plus the timeout word): 392 stays 392, 10
    // becomes 12 and then 32.
    uint32_t size = (action_size + 3u) & ~3u;
    if (size < sizeof(vt_action) + 4) {
        size = sizeof(vt_action) + 4;
    }
    auto *mem = static_cast<uint8_t *>(common_memory_allocate(static_cast<size_t>(size) * action_num));
    if (mem == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "common_memory_allocate > err \n");
        return -1;
    }
    common_list *list = nullptr;
    if (common_list_create(action_num, &list) != 0) {
        free(mem);
        VT_LOG(VT_LOG_DEBUG, "common_list_create >> err \n");
        return -1;
    }
    g_pool = {mem, action_num, size, list, 0};
    // Each record's id starts one generation before 0, so its first use is
    // generation 0: a fresh pool hands out 0, 1, 2 ... in the first life.
    for (uint32_t i = 0; i < action_num; ++i) {
        record(i)->act_id = vt_act_id_make(g_life, VT_ACT_GEN_MASK, i);
        record(i)->in_use = 0;
    }
    return 0;
}

int vt_action_allocate(vt_action **act)
{
    if (act == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "point == null ! >> err\n");
        return -1;
    }
    uint32_t idx = 0;
    // Fails before init (no list) and when all num slots are taken.
    if (g_pool.free_list == nullptr || common_list_item_alloc(g_pool.free_list, &idx) != 0) {
        VT_LOG(VT_LOG_DEBUG, "common_list_item_alloc >> err\n");
        return -1;
    }
    vt_action *a = record(idx);
    // A slot the list calls free but whose record is still marked in use is logged and handed out
    // anyway, without counting it a second time.
    if (a->in_use != 0) {
        VT_LOG(VT_LOG_DEBUG, "action[%d] in used > err \n", static_cast<int>(idx));
    } else {
        ++g_pool.in_use;
    }
    // Generation 0 of slot 3 in life 2 is 0x04000003; the next use is 0x04000203; generation
    // 0xFFFF plus one wraps to 0 through the mask.
    a->act_id = vt_act_id_make(g_life, vt_act_id_gen(a->act_id) + 1, idx);
    time_get_systime(&a->alloc_time);
    a->in_use = 1;
    // Cleared so that the new use accepts answers only from modules asked from now on.
    a->ask_mods = 0;
    *act = a;
    return 0;
}

int vt_action_free(vt_action *act)
{
    if (act == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "point == null ! >> err");
        return -1;
    }
    const uint32_t slot = vt_act_id_slot(act->act_id);
    // The slot must lie in the pool and name this very record; common_list_item_free refuses a
    // slot already free, so a second free returns -1 and leaves in_use unchanged.
    if (g_pool.free_list == nullptr || slot >= g_pool.num || record(slot) != act ||
        common_list_item_free(g_pool.free_list, slot) != 0) {
        VT_LOG(VT_LOG_DEBUG, "common_list_item_free[0x%x][%d] > err \n", static_cast<unsigned>(act->act_id),
               static_cast<int>(act->act_id));
        return -1;
    }
    // act_id is left as it is: the next allocate builds the new generation on it, and
    // log_stale_answer reports it.
    act->in_use = 0;
    --g_pool.in_use;
    return 0;
}

int vt_action_get(uint32_t act_id, vt_action **act)
{
    const uint32_t slot = vt_act_id_slot(act_id);
    // Besides a matching slot, the record must be in use and hold the whole id, so an older
    // generation or another life fails.
    if (act == nullptr || g_pool.records == nullptr || slot >= g_pool.num || record(slot)->in_use == 0 ||
        record(slot)->act_id != act_id) {
        return -1;
    }
    *act = record(slot);
    return 0;
}

void vt_action_set_life(uint32_t life)
{
    // Only the low 7 bits are kept: 130 becomes 2.
    g_life = life & VT_ACT_LIFE_MASK;
}

uint32_t vt_action_life()
{
    return g_life;
}

uint32_t vt_action_in_use_count()
{
    return g_pool.in_use;
}

int action_type_init(uint32_t uTypeNum)
{
    // A repeated init logs, drops the old table and builds a new one, losing every registration.
    if (g_types.types != nullptr) {
        VT_LOG(VT_LOG_ERROR, "Can't initialized again\n");
        free(g_types.types);
        g_types = {};
    }
    if (uTypeNum == 0) {
        VT_LOG(VT_LOG_WARN, "uTypeNum(%d)\n", static_cast<int>(uTypeNum));
        return 0;
    }
    // calloc'd, so each entry starts with type 0, meaning not registered.
    auto *t = static_cast<vt_action_type *>(common_memory_allocate(sizeof(vt_action_type) * uTypeNum));
    if (t == nullptr) {
        VT_LOG(VT_LOG_ERROR, "allocte memory for action type array failure\n");
        return -1;
    }
    g_types = {t, uTypeNum};
    return 0;
}

int register_action_type(uint32_t uModId, uint32_t type, vt_answer_fn answer, vt_outtime_fn outtime)
{
    type_checks(uModId, type, true);
    // A nonzero type marks a registered entry; since type_checks refuses type 0, a registered
    // entry's type is never 0.
    if (g_types.types[type].type != 0) {
        VT_LOG(VT_LOG_ERROR, "action type(%d) already registered\n", static_cast<int>(type));
        return -1;
    }
    g_types.types[type] = {type, answer, outtime};
    return 0;
}

int unregister_action_type(uint32_t uModId, uint32_t type)
{
    type_checks(uModId, type, true);
    // Zeroing puts the entry back to not registered, so the type may be registered again.
    g_types.types[type] = {0, nullptr, nullptr};
    return 0;
}

vt_action_type *get_action_type_struct(uint32_t uModId, uint32_t type)
{
    // Non-fatal: nullptr for a bad module id, out-of-range type or no table; an entry never
    // registered comes back all zero.
    return type_checks(uModId, type, false) ? &g_types.types[type] : nullptr;
}

vt_answer_fn get_action_answer_fun(uint32_t uModId, uint32_t type)
{
    vt_action_type *t = get_action_type_struct(uModId, type);
    return t != nullptr ? t->answer : nullptr;
}

vt_outtime_fn get_action_outtime_fun(uint32_t uModId, uint32_t type)
{
    vt_action_type *t = get_action_type_struct(uModId, type);
    return t != nullptr ? t->outtime : nullptr;
}

void vt_action_note_ask(uint32_t act_id, uint32_t mod)
{
    vt_action *act = nullptr;
    // Asks sent without an action are skipped; module 3 sets bit 0x08 of the 8-bit mask.
    if (act_id != VT_ACT_ID_NONE && vt_action_get(act_id, &act) == 0) {
        if (vt_mod_id_valid(mod)) {
            act->ask_mods = static_cast<uint8_t>(act->ask_mods | (1u << mod));
        }
    }
}

int do_module_answer_cmd(const uint8_t *pkg, uint32_t from_mod)
{
    uint32_t cmd_id = 0, act_id = 0;
    if (get_cmd_id(pkg, &cmd_id) != 0 || get_cmd_act_id(pkg, &act_id) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_cmd_act_id error: uActionId = %d, cmdId = %d\n", static_cast<int>(act_id),
               static_cast<int>(cmd_id));
        return -1;
    }
    // Answers carrying no action id are accepted and need no further handling.
    if (act_id == VT_ACT_ID_NONE) {
        return 0;
    }
    vt_action *act = nullptr;
    if (vt_action_get(act_id, &act) != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_action_get error: uActionId = %u, cmdId = %u\n", act_id, cmd_id);
        log_stale_answer(act_id, cmd_id, from_mod);
        return -1;
    }
    if (act->in_use == 0) {
        VT_LOG(VT_LOG_ERROR, "action no in use\n");
        return -1;
    }
    // Lists the asked modules: ask_mods 0x25 gives "0,2,5"; with no bit set "none" stays; the loop
    // stops before fewer than 3 bytes remain.
    if (!vt_mod_id_valid(from_mod) || (act->ask_mods & (1u << from_mod)) == 0) {
        char asked[32] = "none";
        size_t n = 0;
        for (uint32_t m = 0; m < 8 && n + 3 < sizeof(asked); ++m) {
            if ((act->ask_mods & (1u << m)) != 0) {
                n += static_cast<size_t>(snprintf(asked + n, sizeof(asked) - n, "%s%u", n == 0 ? "" : ",", m));
            }
        }
        VT_LOG(VT_LOG_ERROR, "answer cmd %u for action %u from module %u dropped: its asks went to modules %s\n",
               cmd_id, act_id, from_mod, asked);
        return -1;
    }
    // act->type is set by the action's owner and checked only here, before indexing the table.
    if (g_types.types == nullptr || act->type >= g_types.num) {
        VT_LOG(VT_LOG_ERROR, "outtime_cmd : cmd=[%d]\n", static_cast<int>(act->type));
        return -1;
    }
    vt_answer_fn fn = g_types.types[act->type].answer;
    // A type with no answer function counts as handled; the action is not freed here.
    if (fn == nullptr) {
        return 0;
    }
    int rc = fn(pkg, act);
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "uType[%d]> err \n", static_cast<int>(act->type));
    }
    return rc;
}

int do_action_outtime(uint32_t type, vt_action *act, uint32_t entry)
{
    if (g_types.types == nullptr) {
        VT_LOG(VT_LOG_ERROR, "pTypeManger->m_action_type_array = VT_NULL\n");
        return -1;
    }
    if (type >= g_types.num) {
        VT_LOG(VT_LOG_ERROR, "outtime_cmd : cmd=[%d]\n", static_cast<int>(type));
        return -1;
    }
    vt_outtime_fn fn = g_types.types[type].outtime;
    // As for answers: no timeout function counts as handled and returns 0.
    if (fn == nullptr) {
        return 0;
    }
    int rc = fn(act, entry);
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "uType[%d]> err \n", static_cast<int>(type));
    }
    return rc;
}

int release_action_outtime(uint32_t entry, vt_action *act)
{
    // Both steps run even when the first fails; -1 if either did.
    int rc = 0;
    if (vt_empty_one_outtime_action(entry) != 0) {
        rc = -1;
    }
    if (vt_action_free(act) != 0) {
        rc = -1;
    }
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "vt_action_free > err \n");
    }
    return rc;
}

void vt_action_reset()
{
    // Also runs on an empty pool; life returns to 0 and the type table is dropped too.
    free(g_pool.records);
    if (g_pool.free_list != nullptr) {
        common_list_free(g_pool.free_list);
    }
    g_pool = {};
    g_life = 0;
    vt_action_type_reset();
}

void vt_action_type_reset()
{
    free(g_types.types);
    g_types = {};
}
