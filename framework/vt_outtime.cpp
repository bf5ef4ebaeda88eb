#include "framework/vt_outtime.h"

#include <cstdlib>
#include <cstring>

#include "framework/vt_clock.h"
#include "framework/vt_common.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"

namespace
{
constexpr int32_t kNone = -1;

struct wheel_slot {
    int32_t head;
    int32_t tail;
    uint32_t count;
};

struct wheel_entry {
    int32_t prev;
    int32_t next;
    uint32_t slot;
    uint8_t data[4];
};

struct wheel {
    long long base_us; // monotonic time of the current slot, on the tick grid
    uint32_t current;
    uint32_t time_num;
    uint32_t union_num;
    wheel_slot *slots;    // arstlasttime_list
    wheel_entry *entries; // arstouttime_list
    common_list *free_list;
};
wheel g_wheel = {};

// Monotonic microseconds: a step of the system time never moves the wheel.
long long now_us()
{
    struct timeval tv {
    };
    vt_clock_monotonic(&tv);
    return static_cast<long long>(tv.tv_sec) * 1000000LL + tv.tv_usec;
}

long long on_grid(long long us)
{
    long long tick = vt_timer_us_per_tick();
    return us - ((us % tick) + tick) % tick;
}

// The base as {seconds modulo 100, microseconds}, for times given that way.
vt_systime base_systime()
{
    return {static_cast<uint32_t>((g_wheel.base_us / 1000000LL) % 100),
            static_cast<uint32_t>(g_wheel.base_us % 1000000LL)};
}

// Microseconds from b to a on the seconds-modulo-100 clock.
long long elapsed_us(vt_systime a, vt_systime b)
{
    long long secs = static_cast<long long>(a.sec) + (a.sec < b.sec ? 100 : 0) - b.sec;
    return secs * 1000000LL + (static_cast<long long>(a.usec) - b.usec);
}

void slot_append(uint32_t s, uint32_t e)
{
    wheel_slot &slot = g_wheel.slots[s];
    wheel_entry &ent = g_wheel.entries[e];
    ent.slot = s;
    ent.next = kNone;
    ent.prev = slot.tail;
    if (slot.count == 0) {
        slot.head = static_cast<int32_t>(e);
    } else {
        g_wheel.entries[slot.tail].next = static_cast<int32_t>(e);
    }
    slot.tail = static_cast<int32_t>(e);
    ++slot.count;
}

int slot_unlink(uint32_t e)
{
    if (e >= g_wheel.union_num) {
        VT_LOG(VT_LOG_DEBUG, "uUnionItem >= union_num > error \n");
        return -1;
    }
    wheel_entry &ent = g_wheel.entries[e];
    if (ent.slot >= g_wheel.time_num) {
        return -1;
    }
    wheel_slot &slot = g_wheel.slots[ent.slot];
    auto ei = static_cast<int32_t>(e);
    if (slot.count == 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_lasttime_list_del_union : union num = 0 , can not to del union. > err \n");
        return -1;
    }
    if (slot.count == 1) {
        if (slot.head != ei) {
            VT_LOG(VT_LOG_DEBUG, "union num = 1, and del union is not start index ! > err \n");
            return -1;
        }
        if (slot.tail != ei) {
            VT_LOG(VT_LOG_DEBUG, "union num = 1, and del union is not end index ! > err \n");
            return -1;
        }
        slot = {kNone, kNone, 0};
    } else {
        if (ent.prev != kNone) {
            g_wheel.entries[ent.prev].next = ent.next;
        } else {
            slot.head = ent.next;
        }
        if (ent.next != kNone) {
            g_wheel.entries[ent.next].prev = ent.prev;
        } else {
            slot.tail = ent.prev;
        }
        --slot.count;
    }
    ent.prev = ent.next = kNone;
    ent.slot = g_wheel.time_num; // not in a slot
    return 0;
}

// Puts entry e into slot s just before entry `before` (its tail when kNone).
void slot_insert_before(uint32_t s, uint32_t e, int32_t before)
{
    if (before == kNone) {
        slot_append(s, e);
        return;
    }
    wheel_slot &slot = g_wheel.slots[s];
    wheel_entry &ent = g_wheel.entries[e];
    ent.slot = s;
    ent.next = before;
    ent.prev = g_wheel.entries[before].prev;
    if (ent.prev != kNone) {
        g_wheel.entries[ent.prev].next = static_cast<int32_t>(e);
    } else {
        slot.head = static_cast<int32_t>(e);
    }
    g_wheel.entries[before].prev = static_cast<int32_t>(e);
    ++slot.count;
}

// Brings the wheel's base to now (on the tick grid). Every entry of the
// slots passed over is due: they are gathered, in deadline order and ahead of
// the entries of the slot that becomes current, into that slot, so each one
// fires on the coming passes and whatever its handler re-arms counts from
// now. A loop that ran late, or not at all for longer than the wheel's span,
// thus fires everything due at once and no re-arm is refused for a base left
// in the past. A monotonic time behind the base (only a substitute clock does
// that) sets the base back, keeping every entry's remaining ticks.
void catch_up(long long now)
{
    long long tick = vt_timer_us_per_tick();
    long long n = (now - g_wheel.base_us) >= 0 ? (now - g_wheel.base_us) / tick : -1;
    if (n == 0) {
        return;
    }
    if (n > 0) {
        auto m = static_cast<uint32_t>(n < g_wheel.time_num ? n : g_wheel.time_num - 1);
        uint32_t target = (g_wheel.current + m) % g_wheel.time_num;
        // The target's own entries stay behind the ones gathered from before it.
        const int32_t own = g_wheel.slots[target].count > 0 ? g_wheel.slots[target].head : kNone;
        for (uint32_t i = 0; i < m; ++i) {
            wheel_slot &slot = g_wheel.slots[(g_wheel.current + i) % g_wheel.time_num];
            while (slot.count > 0) {
                auto e = static_cast<uint32_t>(slot.head);
                slot_unlink(e);
                slot_insert_before(target, e, own);
            }
        }
        g_wheel.current = target;
        if (n >= g_wheel.time_num && g_wheel.slots[target].count > 0) {
            VT_LOG(VT_LOG_WARN, "timeouts %lld ms behind: %u pending timeouts due now\n",
                   (now - g_wheel.base_us) / 1000, g_wheel.slots[target].count);
        }
    }
    g_wheel.base_us = on_grid(now);
}

// The next due entry, advancing the wheel as far as now; -1 when none is due.
int next_due(uint32_t *entry)
{
    if (g_wheel.slots == nullptr) {
        return -1;
    }
    catch_up(now_us());
    if (g_wheel.slots[g_wheel.current].count == 0) {
        return -1;
    }
    *entry = static_cast<uint32_t>(g_wheel.slots[g_wheel.current].head);
    return 0;
}
} // namespace

int vt_time_tick_distance(vt_systime a, vt_systime b)
{
    // Whole ticks elapsed, rounded down: splitting seconds and microseconds
    // and truncating the microsecond part toward zero would count a tick that
    // has not passed whenever the interval crosses a second boundary.
    long long us = elapsed_us(a, b);
    long long tick = vt_timer_us_per_tick();
    long long n = us >= 0 ? us / tick : -((-us + tick - 1) / tick);
    return static_cast<int>(n);
}

int vt_outtime_list_init(uint32_t uLastTimeNum, uint32_t uOutTimeNum)
{
    if (g_wheel.slots != nullptr) {
        free(g_wheel.slots);
        free(g_wheel.entries);
        common_list_free(g_wheel.free_list);
        g_wheel = {};
    }
    if (uLastTimeNum == 0 || uOutTimeNum == 0) {
        VT_LOG(VT_LOG_DEBUG, "uLastTimeNum = %d uOutTimeNum = %d\n", static_cast<int>(uLastTimeNum),
               static_cast<int>(uOutTimeNum));
        return 0;
    }
    auto *slots = static_cast<wheel_slot *>(common_memory_allocate(sizeof(wheel_slot) * uLastTimeNum));
    if (slots == nullptr) {
        VT_LOG(VT_LOG_DEBUG, "arstlasttime_list common_memory_allocate > error \n");
        return -1;
    }
    for (uint32_t i = 0; i < uLastTimeNum; ++i) {
        slots[i] = {kNone, kNone, 0};
    }
    auto *entries = static_cast<wheel_entry *>(common_memory_allocate(sizeof(wheel_entry) * uOutTimeNum));
    if (entries == nullptr) {
        free(slots);
        VT_LOG(VT_LOG_DEBUG, "vt_outtime_list_init: arstouttime_list common_memory_allocate > error \n");
        return -1;
    }
    for (uint32_t i = 0; i < uOutTimeNum; ++i) {
        entries[i] = {kNone, kNone, uLastTimeNum, {0, 0, 0, 0}};
    }
    common_list *list = nullptr;
    if (common_list_create(uOutTimeNum, &list) != 0) {
        free(slots);
        free(entries);
        VT_LOG(VT_LOG_DEBUG, "vt_outtime_list_init: common_list_create > error \n");
        return -1;
    }
    g_wheel = {0, 0, uLastTimeNum, uOutTimeNum, slots, entries, list};
    // The base sits on the tick grid from the start, so advancing it in whole
    // ticks never shifts the slots' meaning.
    g_wheel.base_us = on_grid(now_us());
    return 0;
}

int vt_use_one_outtime_action(vt_systime stLastTime, const void *data, uint32_t *entry)
{
    if (g_wheel.slots == nullptr || entry == nullptr) {
        return -1;
    }
    catch_up(now_us());
    int n = vt_time_tick_distance(stLastTime, base_systime());
    if (n < 0) {
        VT_LOG(VT_LOG_DEBUG, "iTimeNum < 0 > error ");
        return -1;
    }
    if (n >= static_cast<int>(g_wheel.time_num)) {
        VT_LOG(VT_LOG_DEBUG, "iTimeNum >= time_num > error \n");
        return -1;
    }
    uint32_t e = 0;
    if (common_list_item_alloc(g_wheel.free_list, &e) != 0) {
        VT_LOG(VT_LOG_DEBUG, " common_list_item_alloc > error \n");
        return -1;
    }
    if (data != nullptr) {
        std::memcpy(g_wheel.entries[e].data, data, 4);
    }
    slot_append((g_wheel.current + static_cast<uint32_t>(n)) % g_wheel.time_num, e);
    *entry = e;
    return 0;
}

int vt_chang_one_outtime_action(uint32_t entry, uint32_t k, const void *data)
{
    if (g_wheel.slots == nullptr || entry >= g_wheel.union_num || g_wheel.entries[entry].slot >= g_wheel.time_num) {
        VT_LOG(VT_LOG_DEBUG, "uUnionItem >= union_num > error \n");
        return -1;
    }
    long long t = now_us();
    catch_up(t);
    long long elapsed = t - g_wheel.base_us;
    auto n = static_cast<int>(elapsed / vt_timer_us_per_tick());
    // A deadline set part-way through a tick counts from the next tick, so
    // k ticks never expire before k whole ticks have passed.
    if (elapsed % vt_timer_us_per_tick() != 0) {
        ++n;
    }
    if (static_cast<uint64_t>(n) + k >= g_wheel.time_num) {
        VT_LOG(VT_LOG_DEBUG, "uTimeIndex >= time_num > error \n");
        return -1;
    }
    if (slot_unlink(entry) != 0) {
        return -1;
    }
    if (data != nullptr) {
        std::memcpy(g_wheel.entries[entry].data, data, 4);
    }
    slot_append((g_wheel.current + static_cast<uint32_t>(n) + k) % g_wheel.time_num, entry);
    return 0;
}

int vt_empty_one_outtime_action(uint32_t entry)
{
    if (g_wheel.slots == nullptr || entry >= g_wheel.union_num) {
        VT_LOG(VT_LOG_DEBUG, "uActionItem >= union_num > error \n");
        return -1;
    }
    if (common_list_item_free(g_wheel.free_list, entry) != 0) {
        VT_LOG(VT_LOG_DEBUG, "common_list_item_free > error \n");
        return -1;
    }
    if (slot_unlink(entry) != 0) {
        VT_LOG(VT_LOG_DEBUG, "network_vt_lasttime_list_del_union > error \n");
        return -1;
    }
    return 0;
}

int vt_outtime_task()
{
    uint32_t entry = 0;
    if (next_due(&entry) != 0) {
        return -1;
    }
    uint32_t act_id = 0;
    std::memcpy(&act_id, g_wheel.entries[entry].data, 4);
    vt_action *act = nullptr;
    if (vt_action_get(act_id, &act) != 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_action_get( %d, &act ) > err\n", static_cast<int>(act_id));
        vt_empty_one_outtime_action(entry);
        return 0;
    }
    if (do_action_outtime(act->type, act, entry) != 0) {
        VT_LOG(VT_LOG_DEBUG, "do_action_outtime( type->%d ) > err\n", static_cast<int>(act->type));
    }
    return 0;
}

int vt_action_start(uint32_t type, uint32_t req_cmd_id, uint32_t req_act_id, uint32_t ticks, vt_action **out)
{
    vt_action *act = nullptr;
    if (vt_action_allocate(&act) != 0) {
        return -1;
    }
    uint32_t entry = 0;
    if (vt_use_one_outtime_action(act->alloc_time, &act->act_id, &entry) != 0) {
        vt_action_free(act);
        return -1;
    }
    act->type = type;
    act->req_cmd_id = req_cmd_id;
    act->req_act_id = req_act_id;
    *vt_action_outtime_entry(act) = entry;
    // A deadline beyond the wheel leaves the entry due at once.
    vt_chang_one_outtime_action(entry, ticks, &act->act_id);
    *out = act;
    return 0;
}

void vt_outtime_reset()
{
    free(g_wheel.slots);
    free(g_wheel.entries);
    if (g_wheel.free_list != nullptr) {
        common_list_free(g_wheel.free_list);
    }
    g_wheel = {};
}

uint32_t vt_outtime_armed_count()
{
    uint32_t n = 0;
    for (uint32_t s = 0; g_wheel.slots != nullptr && s < g_wheel.time_num; ++s) {
        n += g_wheel.slots[s].count;
    }
    return n;
}
