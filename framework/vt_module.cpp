/*
 * Runs a module or the manager as a polling loop over a small table of task functions. module_init
 * sets up the context, endpoints, timer, command, timeout and action lists in a fixed order, and
 * selects the manager or module table last. Each pass calls the tasks in order and stops at the
 * first that reports work, so the main receive task comes first again after every handled packet.
 * When no task worked the loop sleeps, briefly while within the burst window after a handled ask,
 * otherwise for the idle time. The main tasks handle one packet in place and release its slot
 * afterwards.
 */
#include "framework/vt_module.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_command.h"
#include "framework/vt_common.h"
#include "framework/vt_eps.h"
#include "framework/vt_ipc_keys.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "framework/vt_shm.h"

namespace
{
struct vt_timer {
    uint32_t us_per_tick;
    uint32_t ticks_per_sec;
};
// Defaults to 100 ms ticks, ten per second.
vt_timer g_timer = {100000, 10};

// Slot 0 holds the main receive task and the last used slot the timeout task; registration keeps
// that layout.
vt_task_fn g_mng_tasks[VT_TASK_SLOTS] = {vt_manage_main_task, vt_outtime_task};
vt_task_fn g_mod_tasks[VT_TASK_SLOTS] = {vt_module_main_task, vt_outtime_task};
vt_task_fn *g_tasks = nullptr;

// Burst polling: a handled ask marks the loop busy; the next idle sleep
// stamps the time, and sleeps stay short until the burst window has passed.
// Answers and published samples do not, nor does the work of the other tasks
// (timeouts, periodic checks): a receiver streaming GNSS data at 50 Hz would
// otherwise stay in short polls for good.
bool g_worked = false;
// Stamped from g_worked at the next idle sleep.
long long g_last_work_us = 0;
// Keeps the burst window closed before the first ask, when g_last_work_us is still 0.
bool g_ever_worked = false;

long long monotonic_us()
{
    struct timeval tv {
    };
    vt_clock_monotonic(&tv);
    return static_cast<long long>(tv.tv_sec) * 1000000 + tv.tv_usec;
}

// Counts entries up to the first null or the end of the table.
int task_count(const vt_task_fn *list)
{
    int n = 0;
    while (n < static_cast<int>(VT_TASK_SLOTS) && list[n] != nullptr) {
        ++n;
    }
    return n;
}

// Runs the handler of one received packet from module `from`; the caller
// releases the slot.
void handle_packet(const uint8_t *pkg, uint32_t from, bool manager)
{
    uint32_t type = 0, len = 0, cmd_id = 0;
    get_cmd_type(pkg, &type);
    get_cmd_len(pkg, &len);
    get_cmd_id(pkg, &cmd_id);
    // The length is checked before any handler reads the payload, so no handler reads past the
    // slot.
    if (len > VT_CMD_DAT_MAX) {
        // A broken peer: nothing may read past the slot.
        VT_LOG(VT_LOG_ERROR, "cmd_len %u too big, cmd_type %u cmd_id %u dropped\n", len, type, cmd_id);
        return;
    }
    switch (type) {
    case VT_CMD_TYPE_ANSWER:
        do_module_answer_cmd(pkg, from);
        break;
    case VT_CMD_TYPE_ASK:
        do_module_ask_cmd(pkg, from);
        g_worked = true; // opens the burst window
        break;
    case VT_CMD_TYPE_DAT:
        VT_LOG(VT_LOG_INFO, "VT_CMD_TYPE_DAT not implement yet\n");
        break;
    default:
        if (manager) {
            VT_LOG(VT_LOG_ERROR, "vt_mod_recv_pkg error: uCmdType = %d\n", static_cast<int>(type));
        } else {
            VT_LOG(VT_LOG_ERROR, "vt_mod_recv_pkg error: uCmdType = %u, uCmdId = %u\n", type, cmd_id);
        }
        break;
    }
}
} // namespace

// E.g. uTick 100 gives 100000 us and 10 ticks per second; uTick 7 gives 7000 us and 142 ticks,
// since the division truncates.
int timer_init(uint32_t uTick)
{
    if (uTick < 1) {
        VT_LOG(VT_LOG_ERROR, "uTick %d <= 0\n", static_cast<int>(uTick));
        return -1;
    }
    if (uTick > 1000) {
        VT_LOG(VT_LOG_ERROR, "valid Tick is (1 - 1000)ms  : uTick = %d\n", static_cast<int>(uTick));
        return -1;
    }
    g_timer.us_per_tick = uTick * 1000;
    g_timer.ticks_per_sec = 1000 / uTick;
    return 0;
}

uint32_t vt_timer_us_per_tick()
{
    return g_timer.us_per_tick;
}
uint32_t vt_timer_ticks_per_sec()
{
    return g_timer.ticks_per_sec;
}

int vt_init_module_tasks(uint32_t uModId)
{
    if (uModId == VT_MOD_ID_MNG) {
        g_tasks = g_mng_tasks;
        VT_LOG(VT_LOG_INFO, "use manger action functions \n");
        return 0;
    }
    if (vt_mod_id_valid(uModId)) {
        g_tasks = g_mod_tasks;
        return 0;
    }
    return -1;
}

void vt_module_tasks_reset()
{
    g_timer = {100000, 10};
    // Restores both tables to main task plus timeout task and clears every other slot.
    for (vt_task_fn *list : {g_mng_tasks, g_mod_tasks}) {
        std::fill(list + 2, list + VT_TASK_SLOTS, nullptr);
        list[1] = vt_outtime_task;
    }
    g_mng_tasks[0] = vt_manage_main_task;
    g_mod_tasks[0] = vt_module_main_task;
    g_tasks = nullptr;
    g_worked = false;
    g_ever_worked = false;
    g_last_work_us = 0;
}

// Fails until vt_init_module_tasks has chosen a table. E.g. [main, outtime] becomes [main, fn,
// outtime].
int vt_register_module_task(vt_task_fn fn)
{
    if (g_tasks == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Module actions not initialized yet !!!\n");
        return -1;
    }
    int n = task_count(g_tasks);
    if (n >= static_cast<int>(VT_TASK_MAX)) {
        VT_LOG(VT_LOG_WARN, "Don't have enough space to keep this module action: %p\n", reinterpret_cast<void *>(fn));
        return -1;
    }
    // Insert before the last entry so the timeout task stays last.
    g_tasks[n] = g_tasks[n - 1];
    g_tasks[n - 1] = fn;
    return 0;
}

int vt_unregister_module_task(vt_task_fn fn)
{
    if (fn == nullptr) {
        VT_LOG(VT_LOG_ERROR, "pfActionFunc = %p\n", reinterpret_cast<void *>(fn));
        return -1;
    }
    // The main and timeout tasks are fixed parts of every table.
    if (fn == vt_module_main_task || fn == vt_manage_main_task || fn == vt_outtime_task) {
        VT_LOG(VT_LOG_ERROR, "can't remove vt_module_main_task or vt_outtime_task\n");
        return -1;
    }
    int n = g_tasks != nullptr ? task_count(g_tasks) : 0;
    for (int i = 0; i < n; ++i) {
        if (g_tasks[i] == fn) {
            // Shifts the later entries down one slot, and the old last slot is cleared.
            std::memmove(&g_tasks[i], &g_tasks[i + 1], sizeof(vt_task_fn) * static_cast<size_t>(n - i));
            g_tasks[n - 1] = nullptr;
            return 0;
        }
    }
    VT_LOG(VT_LOG_ERROR, "can't find pfActionFunc = %p\n", reinterpret_cast<void *>(fn));
    return -1;
}

int vt_get_module_tasks(vt_task_fn **list)
{
    if (g_tasks == nullptr || list == nullptr) {
        VT_LOG(VT_LOG_ERROR, "No default module action funcions !!!\n");
        return -1;
    }
    *list = g_tasks;
    return 0;
}

// An invalid id or a failed context read ends the process; later failures return -1. Tasks are
// chosen last, so registration works only after a full init.
int module_init(uint32_t uModId, uint32_t uCmdParserNum, uint32_t uActionTypeNum, uint32_t action_size)
{
    if (!vt_mod_id_valid(uModId)) {
        VT_LOG(VT_LOG_ERROR, "Not a valid module : uModId = %d \n", static_cast<int>(uModId));
        exit(-1);
    }
    if (init_module_contex(uModId) != 0) {
        VT_LOG(VT_LOG_ERROR, "init_module_contex( %d ) failure\n", static_cast<int>(uModId));
        exit(-1);
    }
    vt_module_ctx ctx{};
    if (get_module_contex(&ctx) != 0) {
        VT_LOG(VT_LOG_ERROR, "get_module_contex fault error\n");
        exit(-1);
    }
    if (vt_middle_init(uModId) != 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_middle_init > error \n");
        return -1;
    }
    // The tick is fixed at 100 ms here.
    if (timer_init(100) != 0) {
        VT_LOG(VT_LOG_DEBUG, "timer_init > error \n");
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "module_init processing! \n");
    if (vt_module_cmd_init(ctx.uCmdBufSize) != 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_module_cmd_init > error \n");
        return -1;
    }
    if (vt_outtime_list_init(ctx.uLastTimeNum, ctx.uOutTimeNum) != 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_outtime_list_init > error \n");
        return -1;
    }
    if (vt_action_list_init(ctx.action_num, action_size) != 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_action_list_init > error \n");
        return -1;
    }
    if (action_type_init(uActionTypeNum) != 0) {
        VT_LOG(VT_LOG_DEBUG, "action_type_init > error \n");
        return -1;
    }
    if (cmd_parser_init(uCmdParserNum) != 0) {
        VT_LOG(VT_LOG_DEBUG, "cmd_parser_init > error \n");
        return -1;
    }
    if (vt_init_module_tasks(uModId) != 0) {
        VT_LOG(VT_LOG_DEBUG, "vt_init_module_tasks > error \n");
        return -1;
    }
    return 0;
}

// Returns 0 at the first task that did work, so lower slots take priority on every pass; -1 means
// no task worked.
int module_run_pass()
{
    vt_task_fn *list = nullptr;
    if (vt_get_module_tasks(&list) != 0) {
        VT_LOG(VT_LOG_ERROR, "Fault error exit program!!!\n");
        exit(-1);
    }
    for (int i = 0; i < static_cast<int>(VT_TASK_SLOTS) && list[i] != nullptr; ++i) {
        if (list[i]() == 0) {
            return 0;
        }
    }
    return -1;
}

// E.g. an ask handled during a pass sets g_worked; this call stamps now, and sleeps stay at
// VT_BURST_POLL_US until VT_BURST_WINDOW_US has passed with no further ask.
long module_idle_sleep_us()
{
    long long now = monotonic_us();
    if (g_worked) {
        g_worked = false;
        g_ever_worked = true;
        g_last_work_us = now;
    }
    if (g_ever_worked && now - g_last_work_us < VT_BURST_WINDOW_US) {
        return VT_BURST_POLL_US;
    }
    return VT_IDLE_SLEEP_US;
}

void module_run()
{
    for (;;) {
        if (module_run_pass() != 0) {
            common_usleep(module_idle_sleep_us());
        }
    }
}

int vt_manage_main_task()
{
    const uint8_t *pkg = nullptr;
    uint32_t mod = 0;
    if (vt_mng_recv_pkg(&pkg, &mod) != 0) {
        return -1;
    }
    handle_packet(pkg, mod, true);
    // Released only after the handler, because it reads the packet in the shared slot.
    vt_mng_release_pkg(mod);
    return 0;
}

int vt_module_main_task()
{
    const uint8_t *pkg = nullptr;
    if (vt_mod_recv_pkg(&pkg) != 0) {
        return -1;
    }
    handle_packet(pkg, VT_MOD_ID_MNG, false);
    vt_mod_release_pkg();
    return 0;
}

// Reads the module's context from a 156-byte segment: a 4-byte attach mask, then the 152 bytes of
// app.cfg. Each context sits after a 12-byte head at index uModId.
int get_app_cfg(uint32_t uModId, vt_module_ctx *pstModCtx)
{
    if (pstModCtx == nullptr || !vt_mod_id_valid(uModId)) {
        VT_LOG(VT_LOG_WARN, "pstModCtx(%p) \n", static_cast<void *>(pstModCtx));
        return -1;
    }
    constexpr size_t kSegSize = 156, kFileBytes = 152, kHead = 12;
    vt_shm_seg seg{};
    if (vt_shm_attach(VT_APP_CFG_KEY_PATH, VT_APP_CFG_PROJ, kSegSize, &seg) != 0) {
        return -1;
    }
    auto *base = static_cast<uint8_t *>(seg.addr);
    int rc = 0;
    // Only the first attacher clears the mask and loads app.cfg.
    if (seg.nattch < 2) {
        std::memset(base, 0, 4);
        // The 'e' mode flag opens the file close-on-exec in glibc.
        FILE *fp = fopen("app.cfg", "r+e");
        if (fp == nullptr) {
            VT_LOG(VT_LOG_ERROR, "open app.cfg failure\n");
            rc = -1;
        } else {
            if (fread(base + 4, 1, kFileBytes, fp) != kFileBytes) {
                VT_LOG(VT_LOG_ERROR, "write config to app.cfg failure \n");
                rc = -1;
            }
            fclose(fp);
        }
    }
    if (rc == 0) {
        uint32_t mask = 0;
        std::memcpy(&mask, base, 4);
        // Sets this module's bit in the shared attach mask.
        mask |= 1u << uModId;
        std::memcpy(base, &mask, 4);
        std::memcpy(pstModCtx, base + 4 + kHead + sizeof(vt_module_ctx) * uModId, sizeof(vt_module_ctx));
    }
    shmdt(seg.addr);
    return rc;
}
