/*
 * SIGUSR1 only sets a flag; the task registered with the module, run from the main loop, sees it,
 * clears it and prints the counters, so the formatting and logging never run inside the signal
 * handler.
 */
#include "mng/mng_diag.h"

#include <csignal>
#include <cstdio>

#include "cmd_parsers/req_engine.h"
#include "framework/vt_action.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"

namespace
{
volatile sig_atomic_t g_asked = 0;

void on_usr1(int)
{
    g_asked = 1;
}

int mng_diag_task()
{
    if (g_asked == 0) {
        // Returns -1 when nothing was asked.
        return -1;
    }
    // Cleared before printing, so a signal arriving meanwhile asks for one more line.
    g_asked = 0;
    char line[160];
    snprintf(line, sizeof(line),
             "mng diag: actions in use %u, timeouts armed %u, kept requests %u, requests in flight %u\n",
             vt_action_in_use_count(), vt_outtime_armed_count(), req_engine_kept_in_use(), req_engine_in_flight());
    VT_LOG(VT_LOG_INFO, "%s", line);
    fputs(line, stdout);
    fflush(stdout);
    return 0;
}
} // namespace

int mng_diag_init()
{
    struct sigaction sa = {};
    sa.sa_handler = on_usr1;
    sigemptyset(&sa.sa_mask);
    // System calls the signal interrupts are restarted, not failed.
    sa.sa_flags = SA_RESTART;
    if (sigaction(SIGUSR1, &sa, nullptr) != 0) {
        return -1;
    }
    return vt_register_module_task(mng_diag_task);
}
