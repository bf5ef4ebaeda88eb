// Automatic base position: while started, the first ten valid `blh` fixes are
// averaged; a previously used base position within the configured tolerance of
// that mean is preferred, so a base set up again over the same mark keeps its
// coordinates. The result goes to the GNSS board as a fixed base, to the
// configuration as the last position and to the shared data area.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    AUTO_BASE_SAMPLES = 10,
    AUTO_BASE_HISTORY_MAX = 20,
    BASE_POSITION_MODE_FIXED = 3,
    BASE_POSITION_ACTION_TICKS = 80,
};

// gnss command 43: base mode, then latitude, longitude (degrees, as stored in
// the configuration's base position and given by every request) and height
// (metres).
struct __attribute__((packed)) gnss_base_position_cmd {
    uint32_t mode;
    double lat;
    double lon;
    double height;
};
static_assert(sizeof(gnss_base_position_cmd) == 28, "base position command is 28 bytes");

// The averaging works in radians, as the board's blh samples come, and keeps
// the last position and the history in radians; what the board and the shared
// data area are given is in degrees, converted here.
inline double base_position_degrees(double radians)
{
    return radians * (180.0 / 3.14159265358979323846);
}

// 1 starts (a fresh average), 0 stops.
void auto_base_position_start(uint32_t on);
// True while started and not yet done.
bool auto_base_position_active();
// One `blh` sample body (latitude, longitude, height, solution status).
void auto_base_position_feed(const uint8_t *body);

// Sends the base position to gnss under an action of type 137 (80 ticks).
int set_base_position_action_init(double lat, double lon, double height, uint32_t mode);
// Answer and deadline of type 137 only release the action.
int mng_action__set_base_position__answer(const uint8_t *pkg, vt_action *act);
int mng_action__set_base_position__outtime(vt_action *act, uint32_t entry);
