// Manager start-up: mng_init loads the configuration, sets up logging and the
// user log, registers the manager's tables and tasks, then completes the
// start-up of the services built on them.
#pragma once
#include "framework/vt_action_types.h"
#include <cstddef>
#include <cstdint>

#define MNG_VERSION "1.5.41"
#define MNG_BUILD_DATE "20170824_8051"

enum : uint32_t {
    MNG_CMD_PARSER_NUM = 456, // command ids 1..455
};

int mng_init();

// Attach the seven log rings, apply LogLevel and LogToConsole, open LogFile.
int log_mng_init();

// Register every command parser and action type of the manager; -1 after
// logging the row or type that is wrong or taken twice.
int mng_register_tables();

// Second half of the start-up (after the tables and the log task).
int mng_start_complete();

// Peripheral and service initialisation from the configuration.
int mod_init();

// One step of mod_init: skipped when `needed` says the hardware lacks it.
// A step marked after_start is local work that no module waits for (programs
// run, files written); it runs from the main loop's first idle pass instead,
// so that requests are answered without waiting for those programs.
struct mod_init_step {
    const char *name;
    bool (*needed)();
    int (*run)();
    bool after_start = false;
};
// The steps in their order.
const mod_init_step *mod_init_steps(size_t *count);

// Runs the steps marked after_start, in table order.
int mod_init_after_start();

// One-shot main-loop task: the first time the loop is idle it runs the
// after_start steps and the start-up's save of the configuration. It never
// counts as work.
int mng_start_after_loop_task();
