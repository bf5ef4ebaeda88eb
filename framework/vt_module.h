// Module runtime: module_init builds a process's framework state from its
// context; module_run polls the task list for ever, sleeping 10 ms when idle
// and polling at a short interval for a while after it handled work.
#pragma once
#include <cstdint>

#include "framework/vt_module_ctx.h"

using vt_task_fn = int (*)();

enum : uint32_t {
    VT_TASK_SLOTS = 30,
    VT_TASK_MAX = 27, // a list never holds more tasks than this
};

int module_init(uint32_t uModId, uint32_t uCmdParserNum, uint32_t uActionTypeNum, uint32_t action_size);
[[noreturn]] void module_run();

// One pass over the task list: 0 when a task did work (the pass ends there),
// -1 when none did. module_run sleeps module_idle_sleep_us() after a pass
// returning -1.
int module_run_pass();

// Idle sleeps of the loop. A peer that asks one thing after another (a web
// page reading forty values) sends its next ask within a few milliseconds of
// the answer; a 10 ms sleep between them would cap it near 100 answers a
// second. So for VT_BURST_WINDOW_US after the last ask it handled the loop
// sleeps VT_BURST_POLL_US, then falls back to VT_IDLE_SLEEP_US. The owner's
// answer to a forwarded ask usually comes within that window too.
// Measured on the development PC: a select asked for 100, 200 or 500 us sleeps
// about 170, 280 or 580 us (timer slack and wake-up), and with a 200 us poll
// request_bench answers about 3,500 asks a second with one in flight (100 before):
// 500 us would leave too little margin over 2,000, 100 us wakes the loop twice
// as often for little gain. A 20 ms window covers the gap a web page leaves
// between two asks; an idle receiver never enters it (timers do not count),
// nor does one that only streams GNSS data (answers and samples do not count:
// raw at 50 Hz would otherwise keep the loop in short polls for good).
enum : long {
    VT_IDLE_SLEEP_US = 10000,
    VT_BURST_POLL_US = 200,
    VT_BURST_WINDOW_US = 20000,
};
// The sleep after an idle pass, from the monotonic clock seam: VT_BURST_POLL_US
// within the burst window of the last ask, VT_IDLE_SLEEP_US otherwise.
long module_idle_sleep_us();

// Timer: tick length in ms (1..1000).
int timer_init(uint32_t uTick);
uint32_t vt_timer_us_per_tick();
uint32_t vt_timer_ticks_per_sec();

// Task list.
int vt_init_module_tasks(uint32_t uModId);
int vt_register_module_task(vt_task_fn fn);
int vt_unregister_module_task(vt_task_fn fn);
int vt_get_module_tasks(vt_task_fn **list);
// Back to no task list, the built-in lists holding only their two tasks, and
// the 100 ms tick (tests only).
void vt_module_tasks_reset();

// The built-in main tasks: one inbound packet per call.
int vt_manage_main_task();
int vt_module_main_task();

// Alternative context source from "app.cfg" (not used by the manager).
int get_app_cfg(uint32_t uModId, vt_module_ctx *pstModCtx);
