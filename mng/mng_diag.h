// Diagnostics on demand: SIGUSR1 makes the main loop print one line with the
// actions in use, the armed timeouts, the kept requests and the forwarded
// requests still in flight, to the log and to
// standard output (what a soak run or a field engineer reads).
#pragma once

// Installs the signal handler and the task that prints the line.
int mng_diag_init();
