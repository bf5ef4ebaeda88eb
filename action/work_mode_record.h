// The work-mode record of the shared data area (ten words at offset 716): the
// mode the receiver runs, its datalinks and base mode, and how that is known.
// The switch writes it when it starts and ends; the state evaluation of the
// pending work-mode check writes it from what it observes. The web interface
// reads it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/vt_share_data.h"

// Word 4 of the record.
enum wm_record_state : uint32_t {
    WM_STATE_UNKNOWN = 0,   // zeroed at start-up, nothing evaluated yet
    WM_STATE_SWITCHING = 1, // a switch runs
    WM_STATE_RUNNING = 2,   // running as recorded: a switch succeeded, or the evaluation saw it
    WM_STATE_FAILED = 3,    // the last switch failed, was refused, stopped or timed out
};

#pragma pack(push, 1)
struct wm_record {
    uint32_t mode;       // 1..10, 11 OTHER, 0 none yet
    uint32_t h_datalink; // hardware datalink code
    uint32_t s_datalink; // software datalink code
    uint32_t base_mode;  // 1 rover, 2 automatic base, 3 fixed base
    uint32_t state;      // wm_record_state
    uint32_t reserved[5];
};
#pragma pack(pop)
static_assert(sizeof(wm_record) == sizeof(share_work_mode));
static_assert(offsetof(wm_record, base_mode) == 12);
static_assert(offsetof(wm_record, state) == 16);

// The record as it stands (all zero before the area is attached).
inline wm_record wm_record_read()
{
    wm_record r{};
    if (const share_work_mode *b = get_work_mode_share_data_area(); b != nullptr) {
        std::memcpy(&r, b, sizeof(r));
    }
    return r;
}

inline int wm_record_write(const wm_record &r)
{
    share_work_mode b{};
    std::memcpy(&b, &r, sizeof(b));
    return set_work_mode_share_data_area(&b);
}

// Changes only the state word.
inline int wm_record_set_state(uint32_t state)
{
    wm_record r = wm_record_read();
    r.state = state;
    return wm_record_write(r);
}
