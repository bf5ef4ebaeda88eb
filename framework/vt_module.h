// Module runtime: module_init builds a process's framework state from its
// context; module_run polls the task list for ever, sleeping 10 ms when idle.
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
// -1 when none did. module_run sleeps 10 ms after a pass returning -1.
int module_run_pass();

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
