// Process-wide state that a module builds on the framework, put back to what
// a fresh process has. The shared test main does this before every test, so
// that a test program passes run as one process and in any order.
#pragma once

// The module context, endpoints, log ring and log collector, parser and
// action-type tables, action pool, timeout wheel, task lists and tick, shared
// data area, clock source, log observer, the request engine's tables and the
// configuration store. Touches no file and no segment.
void module_state_reset();
