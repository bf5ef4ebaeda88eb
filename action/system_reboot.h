// Reboot asked by a peer: the configuration is saved at once, the user log
// notes it, then the board reboots ("reboot", a stub in the sandbox).
#pragma once

int mng_system_reboot();
