// Start-up steps that bring a peripheral to its configured state through the
// module that drives it. Each returns 0 when its init runs (or had nothing to
// do) and -1 when it could not start; none waits for an answer. The request
// handlers call the same functions when a user switches a datalink.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

int mng_init__bt();
// Bluetooth init state: 0 before the first answer, 1 name, 2 visibility, 3 PIN set.
uint32_t mng_init__bt_state();

int mng_init__3g();
// Cancels a running modem init (a user reconfigures the modem); nothing when idle.
void stop_3g_init_proccess();

int mng_init__wifi();
int mng_init__led_ctrl_wifi();
// Periodic Wi-Fi share (type 143): modem internet shared over the access point.
int mng_init__wifi_share();
int mng_init__wifi_share__outtime(vt_action *act, uint32_t entry);

int mng_init__radio();
// Radio init state: 1 powering on, 2 parameters sent.
uint32_t mng_init__radio_state();

int mng_init__gnss();
int mng_init__time();
int mng_init__uart();
int mng_init__netlink();
int mng_init__netserver();

// Parses a `zda` sentence into its date and time; true with all six fields.
struct init_zda_time {
    long hour, min, sec, day, month, year;
};
bool init_parse_zda(const char *text, init_zda_time *t);
