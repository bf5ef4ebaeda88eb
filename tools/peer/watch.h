// What "mngctl watch" shows of the shared data area: the receiver identity,
// the work-mode record and the link status by name, the mobile parameters
// and the base coordinates, one line each, a line that changed since the
// previous look marked with '*'.
#pragma once
#include <string>

#include "framework/vt_share_data.h"

struct WatchSnapshot {
    share_receiver_info receiver{};
    share_work_mode work_mode{};
    share_netlink_status links{};
    share_3g_para mobile{};
    share_base_coordinates base{};
};

// A copy of the blocks (zeros when the area is not attached).
WatchSnapshot watch_read();
// The text of `now`; with `prev`, lines that differ from it start with "* ".
std::string watch_text(const WatchSnapshot &now, const WatchSnapshot *prev);
