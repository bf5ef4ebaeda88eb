// Packet trace for a bus monitor: while a monitor has switched it on, the
// manager copies every packet it receives or sends into a ring of its own
// ('T' under the ring key file). With no monitor the packet path pays one
// load and branch; a monitor that stops or falls behind only loses records
// (counted), it never blocks or slows the manager.
#pragma once
#include <atomic>
#include <cstdint>

#include "framework/vt_command.h"

enum : uint32_t {
    VT_TRACE_SLOT_NUM = 512,
    VT_TRACE_SLOT_MASK = VT_TRACE_SLOT_NUM - 1,
    VT_TRACE_META_LEN = 16,
    VT_TRACE_SLOT_SIZE = VT_TRACE_META_LEN + VT_CMD_PKG_MAX, // 7200
    VT_TRACE_HEAD_SIZE = 32,
    VT_TRACE_SEG_SIZE = VT_TRACE_HEAD_SIZE + VT_TRACE_SLOT_NUM * VT_TRACE_SLOT_SIZE,
};

enum vt_trace_dir : uint8_t {
    VT_TRACE_IN = 0,       // module -> manager, taken from its ring
    VT_TRACE_OUT = 1,      // manager -> module, put on its ring
    VT_TRACE_OUT_FULL = 2, // manager -> module, not sent: the ring was full
};

// What precedes each traced packet in its slot.
struct __attribute__((packed)) vt_trace_meta {
    uint64_t time_us; // wall clock, microseconds since the epoch
    uint32_t seq;     // number of the packet among all offered to the trace
    uint8_t dir;      // vt_trace_dir
    uint8_t mod;      // the other module, 1..6
    uint16_t reserved;
};
static_assert(sizeof(vt_trace_meta) == VT_TRACE_META_LEN);

// The trace segment. `on` and `reader` are written by the monitor, wr_sp, seq
// and lost by the manager, rd_sp by the monitor.
struct vt_trace_ring {
    std::atomic<uint32_t> on;     // 1 while a monitor reads
    std::atomic<uint32_t> reader; // pid of that monitor, 0 none
    std::atomic<uint32_t> wr_sp;
    std::atomic<uint32_t> rd_sp;
    std::atomic<uint32_t> seq;  // packets offered while on (stored or lost)
    std::atomic<uint32_t> lost; // of those, dropped on a full ring
    uint32_t reserved[2];
    uint8_t slots[VT_TRACE_SLOT_NUM][VT_TRACE_SLOT_SIZE];
};
static_assert(sizeof(vt_trace_ring) == VT_TRACE_SEG_SIZE, "trace segment is 32 + 512 x 7200 bytes");

// The manager's trace: the shared segment once vt_trace_init attached it, a
// private ring that stays off before (or when the segment is not there).
extern vt_trace_ring *g_vt_trace;

// Attaches the trace segment (created as the rings are). A segment nobody else
// holds is reset; one a waiting monitor holds keeps its `on`, so the start-up
// is traced too. 0, or -1 (tracing stays off).
int vt_trace_init();
void vt_trace_detach();

void vt_trace_copy(uint8_t dir, uint32_t mod, const void *pkg);

// The one check of the packet path.
inline void vt_trace_packet(uint8_t dir, uint32_t mod, const void *pkg)
{
    if (g_vt_trace->on.load(std::memory_order_relaxed) != 0) [[unlikely]] {
        vt_trace_copy(dir, mod, pkg);
    }
}
