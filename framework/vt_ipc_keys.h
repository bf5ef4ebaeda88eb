// Every System V segment of the system: its key file and project ids. Keys come
// from ftok() on these files under $MNG_ROOT, so sandboxes never share a segment.
#pragma once

#define VT_EPS_KEY_FILE "/usr/share/modules.key"
#define VT_LOG_KEY_FILE "/usr/share/logs.key"
#define VT_SHARE_KEY_FILE "/usr/share/sharedata.key"
#define VT_APP_CFG_KEY_PATH "/var"

enum {
    VT_EPS_TO_MNG_PROJ = 'A', // + module id: module -> manager ring
    VT_EPS_TO_MOD_PROJ = 'a', // + module id: manager -> module ring
    VT_TRACE_PROJ = 'T',      // packet trace read by a bus monitor
    VT_LOG_RING_PROJ = 'j',   // + module id 0..6: log ring
    VT_SHARE_DATA_PROJ = 100, // shared data area for the web interface
    VT_APP_CFG_PROJ = 1,      // optional context segment
};

struct vt_ipc_key_set {
    const char *key_file;
    int first_proj;
    int count;
};

// All (key file, project id range) pairs the system ever uses.
inline constexpr vt_ipc_key_set kVtIpcKeySets[] = {
    {VT_EPS_KEY_FILE, VT_EPS_TO_MNG_PROJ + 1, 6}, {VT_EPS_KEY_FILE, VT_EPS_TO_MOD_PROJ + 1, 6},
    {VT_EPS_KEY_FILE, VT_TRACE_PROJ, 1},          {VT_LOG_KEY_FILE, VT_LOG_RING_PROJ, 7},
    {VT_SHARE_KEY_FILE, VT_SHARE_DATA_PROJ, 1},   {VT_APP_CFG_KEY_PATH, VT_APP_CFG_PROJ, 1},
};
