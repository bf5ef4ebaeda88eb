// The rows of the init actions, one per init file.
#pragma once
#include "action/init_action.h"

extern const init_spec kInitBt;
extern const init_spec kInitModem;
extern const init_spec kInitWifi;
extern const init_spec kInitRadio;
extern const init_spec kInitGnss;
extern const init_spec kInitTime;
extern const init_spec kInitUart;
extern const init_spec kInitDatalink;
extern const init_spec kInitNetserver;
