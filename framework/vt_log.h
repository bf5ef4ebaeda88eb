// Module log writer: every diagnostic line goes through vt_log(), which prefixes
// time, level and module name, echoes to stdout and appends to the process's
// 4096-byte shared-memory log ring that the manager's collector drains.
#pragma once
#include <cstdint>

enum : int {
    VT_LOG_DEBUG = 4,
    VT_LOG_INFO = 5,
    VT_LOG_WARN = 6,
    VT_LOG_ERROR = 7,
};

enum : uint32_t {
    VT_LOG_TEXT_SIZE = 4096,
    VT_LOG_RING_SIZE = 4112,
};

// Layout of one log ring segment (all u32, native byte order).
struct vt_log_ring {
    uint32_t level;   // lines below this level are dropped
    uint32_t console; // non-zero: echo lines to stdout
    uint32_t rd_off;  // next byte for the collector, 0..4095
    uint32_t wr_off;  // next byte for the writer, 0..4096
    char text[VT_LOG_TEXT_SIZE];
};
static_assert(sizeof(vt_log_ring) == VT_LOG_RING_SIZE, "log ring segment is 4112 bytes");

// Control characters that the arguments bring (a name from a peer, a path
// from a request, a text from a file) are written escaped ("\n", "\x1b"), so
// that outside text never starts a line of its own; the format's own stay.
void vt_log(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// The same for a text this program composed itself from its own formats and
// already escaped parts (a JSON dump, a table dump): its line breaks stay.
void vt_log_composed(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));

// True when a line at `level` would be written: callers that build texts for a
// line (names, hex dumps) check this first.
bool vt_log_enabled(int level);

// Fills the "%s %d : " convention with the calling function and line.
#define VT_LOG(level, fmt, ...) vt_log((level), "%s %d : " fmt, __func__, __LINE__ __VA_OPT__(, ) __VA_ARGS__)

// Name of a level 4..7, or nullptr.
const char *vt_log_level_name(int level);

// Attach (creating and initialising when first) the log ring of a module.
int vt_log_ring_attach(uint32_t mod_id, vt_log_ring **ring);

// Append text to a ring by the writer's rule (never passes the read offset).
void vt_log_ring_append(vt_log_ring *ring, const char *text, uint32_t len);

// The lock every writer of this process holds while it appends to its ring.
// The log collector holds it too while it reads the manager's own ring.
void vt_log_lock();
void vt_log_unlock();

// Tests: observe every formatted line (called under the log mutex), and drop
// the process's ring so the next line re-attaches.
using vt_log_observer = void (*)(int level, const char *line);
void vt_log_set_observer(vt_log_observer fn);
void vt_log_detach_ring();
