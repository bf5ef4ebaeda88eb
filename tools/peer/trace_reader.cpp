/*
 * TraceReader attaches the manager's trace segment, claims it with its pid, drops any backlog and
 * switches the trace on. next() then drains slots without blocking, skipping stale records and
 * counting sequence gaps as lost. settle() adds records that were numbered but never written.
 * detach() switches the trace off only if this process still owns the claim. trace_state is a
 * separate read-only lookup used by the rings report.
 */
#include "tools/peer/trace_reader.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/shm.h>
#include <unistd.h>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_shm.h"

namespace
{
bool process_alive(uint32_t pid)
{
    // Signal 0 only probes; EPERM means the process exists under another user. Pid 0 is treated as
    // no reader, since kill(0, 0) would probe the whole process group.
    return pid != 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
}
} // namespace

int TraceReader::attach(const std::string &root, std::string *why)
{
    // Releases any earlier segment, so attaching again does not leak a mapping.
    detach();
    vt_shm_seg seg{};
    int rc = 0;
    if (root.empty()) {
        rc = vt_shm_attach(VT_EPS_KEY_FILE, VT_TRACE_PROJ, VT_TRACE_SEG_SIZE, &seg);
    } else {
        // $MNG_ROOT is pointed at the root for the attach, then restored, or removed if it was not
        // set before.
        const char *old = std::getenv("MNG_ROOT");
        std::string saved = old != nullptr ? old : "";
        setenv("MNG_ROOT", root.c_str(), 1);
        rc = vt_shm_attach(VT_EPS_KEY_FILE, VT_TRACE_PROJ, VT_TRACE_SEG_SIZE, &seg);
        old != nullptr ? setenv("MNG_ROOT", saved.c_str(), 1) : unsetenv("MNG_ROOT");
    }
    if (rc != 0) {
        *why = "cannot attach the trace segment";
        return -1;
    }
    auto *t = static_cast<vt_trace_ring *>(seg.addr);
    const auto self = static_cast<uint32_t>(getpid());
    uint32_t other = t->reader.load(std::memory_order_acquire);
    // Refuses only when the recorded pid belongs to another live process and the segment has more
    // than one attach. A dead or own pid is taken over.
    if (other != self && process_alive(other) && seg.nattch > 1) {
        shmdt(t);
        *why = "another monitor (pid " + std::to_string(other) + ") is reading the trace";
        return -1;
    }
    if (seg.nattch < 2) { // neither a manager nor a monitor holds it: start clean
        t->wr_sp.store(0, std::memory_order_relaxed);
        t->rd_sp.store(0, std::memory_order_relaxed);
    }
    // The claim is written before the trace is switched on.
    t->reader.store(self, std::memory_order_relaxed);
    // Records left from before are skipped: those numbered before `expected_`
    // are stale, later ones are new.
    expected_ = t->seq.load(std::memory_order_acquire);
    // Moving rd_sp to wr_sp drops the backlog. Records numbered below expected_ that still arrive
    // are skipped in next().
    t->rd_sp.store(t->wr_sp.load(std::memory_order_acquire), std::memory_order_release);
    // Switched on last, after the claim and the indexes are in place.
    t->on.store(1, std::memory_order_release);
    t_ = t;
    lost_ = 0;
    return 0;
}

void TraceReader::detach()
{
    if (t_ == nullptr) {
        return;
    }
    // Only the owner switches the trace off; a monitor that lost its claim leaves the new owner's
    // trace running.
    if (t_->reader.load(std::memory_order_relaxed) == static_cast<uint32_t>(getpid())) {
        t_->on.store(0, std::memory_order_release);
        t_->reader.store(0, std::memory_order_release);
    }
    shmdt(t_);
    t_ = nullptr;
}

std::optional<TraceRecord> TraceReader::next()
{
    while (t_ != nullptr) {
        uint32_t rd = t_->rd_sp.load(std::memory_order_relaxed) & VT_TRACE_SLOT_MASK;
        if ((t_->wr_sp.load(std::memory_order_acquire) & VT_TRACE_SLOT_MASK) == rd) {
            return std::nullopt;
        }
        // Each slot holds a vt_trace_meta header followed by a packet in the ring layout; the meta
        // is copied out with memcpy to avoid an unaligned read.
        const uint8_t *slot = t_->slots[rd];
        vt_trace_meta meta{};
        std::memcpy(&meta, slot, sizeof(meta));
        const uint8_t *pkg = slot + VT_TRACE_META_LEN;
        TraceRecord r;
        r.time_us = meta.time_us;
        r.seq = meta.seq;
        r.dir = meta.dir;
        r.mod = meta.mod;
        PeerPacket &p = r.packet;
        std::memcpy(&p.cmd_type, pkg, 4);
        std::memcpy(&p.act_id, pkg + 4, 4);
        std::memcpy(&p.cmd_id, pkg + 8, 4);
        std::memcpy(&p.cmd_len, pkg + 12, 4);
        // The payload is clamped to VT_CMD_DAT_MAX, as copy_packet does.
        p.data.assign(pkg + VT_CMD_HEAD_LEN, pkg + VT_CMD_HEAD_LEN + std::min<uint32_t>(p.cmd_len, VT_CMD_DAT_MAX));
        p.at = Peer::Clock::now();
        // rd_sp advances before the stale check, so skipped records free their slots too.
        t_->rd_sp.store((rd + 1) & VT_TRACE_SLOT_MASK, std::memory_order_release);
        // The signed difference survives wraparound. With expected_ 10, seq 13 gives ahead 3,
        // lost_ grows by 3 and expected_ becomes 14; seq 8 gives -2 and is skipped. With expected_
        // 0xFFFFFFFE, seq 1 gives 3.
        auto ahead = static_cast<int32_t>(r.seq - expected_);
        if (ahead < 0) {
            continue; // written before this monitor switched the trace on
        }
        lost_ += static_cast<uint32_t>(ahead);
        expected_ = r.seq + 1;
        return r;
    }
    return std::nullopt;
}

// Counts the gap between the manager's seq and expected_ only when the ring is empty, since
// otherwise those records may still be read. For example, with seq 20, expected_ 17 and an empty
// ring, lost_ grows by 3.
uint64_t TraceReader::settle()
{
    if (t_ != nullptr) {
        auto ahead = static_cast<int32_t>(t_->seq.load(std::memory_order_acquire) - expected_);
        if (ahead > 0 && (t_->wr_sp.load(std::memory_order_acquire) & VT_TRACE_SLOT_MASK) ==
                             (t_->rd_sp.load(std::memory_order_relaxed) & VT_TRACE_SLOT_MASK)) {
            lost_ += static_cast<uint32_t>(ahead);
            expected_ += static_cast<uint32_t>(ahead);
        }
    }
    return lost_;
}

// Looks the segment up without creating it and requires the full size before mapping it read-only.
// Depth is the masked index difference, so it stays correct after the write index wraps.
TraceState trace_state(const std::string &root)
{
    TraceState s;
    key_t key = ftok((root + VT_EPS_KEY_FILE).c_str(), VT_TRACE_PROJ);
    int id = key == -1 ? -1 : shmget(key, 0, 0);
    struct shmid_ds ds {
    };
    if (id < 0 || shmctl(id, IPC_STAT, &ds) != 0 || ds.shm_segsz < VT_TRACE_SEG_SIZE) {
        return s;
    }
    void *addr = shmat(id, nullptr, SHM_RDONLY);
    if (reinterpret_cast<intptr_t>(addr) == -1) {
        return s;
    }
    const auto *t = static_cast<const vt_trace_ring *>(addr);
    s.present = true;
    s.nattch = ds.shm_nattch;
    s.on = t->on.load(std::memory_order_acquire);
    s.reader = t->reader.load(std::memory_order_acquire);
    s.depth =
        (t->wr_sp.load(std::memory_order_acquire) - t->rd_sp.load(std::memory_order_acquire)) & VT_TRACE_SLOT_MASK;
    s.seq = t->seq.load(std::memory_order_acquire);
    s.lost = t->lost.load(std::memory_order_acquire);
    shmdt(addr);
    return s;
}
