// The rows of the init actions, one per init file.
#pragma once
#include "action/init_action.h"

extern const init_row kInitBt;
extern const init_row kInitModem;
extern const init_row kInitWifi;
extern const init_row kInitRadio;
extern const init_row kInitGnss;
extern const init_row kInitTime;
extern const init_row kInitUart;
extern const init_row kInitDatalink;
extern const init_row kInitNetserver;
