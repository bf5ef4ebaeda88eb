// The reading side of the manager's packet trace (framework/vt_trace.h): a
// bus monitor switches the trace on, takes the records the manager copies,
// and counts the ones it lost by the gaps in their sequence numbers.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "framework/vt_trace.h"
#include "tools/peer/peer.h"

struct TraceRecord {
    uint64_t time_us = 0;
    uint32_t seq = 0;
    uint8_t dir = VT_TRACE_IN;
    uint32_t mod = 0; // the module on the other side, 1..6
    PeerPacket packet;
};

class TraceReader
{
  public:
    TraceReader() = default;
    ~TraceReader() { detach(); }
    TraceReader(const TraceReader &) = delete;
    TraceReader &operator=(const TraceReader &) = delete;

    // Attaches the trace segment under `root` ("" = $MNG_ROOT; created as the
    // manager creates it, so a monitor may start before the manager), claims
    // it and switches the trace on. 0, or -1 with the reason in *why (another
    // monitor reads it, or no segment).
    int attach(const std::string &root, std::string *why);
    // Switches the trace off and detaches.
    void detach();
    // The next record, or nullopt when none is waiting. Never blocks.
    std::optional<TraceRecord> next();
    // Records lost so far: dropped by the manager while the ring was full.
    uint64_t lost() const { return lost_; }
    // Counts the records lost after the last one read (call once no more are
    // read); returns lost().
    uint64_t settle();

  private:
    vt_trace_ring *t_ = nullptr;
    uint32_t expected_ = 0; // sequence number of the next record
    uint64_t lost_ = 0;
};

// The trace segment as `mngctl rings` shows it, read-only.
struct TraceState {
    bool present = false;
    uint32_t on = 0, reader = 0, depth = 0, seq = 0, lost = 0;
    unsigned long nattch = 0;
};
TraceState trace_state(const std::string &root);
