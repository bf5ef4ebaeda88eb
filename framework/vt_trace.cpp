#include "framework/vt_trace.h"

#include <cstring>
#include <ctime>
#include <sys/shm.h>

#include "framework/vt_command.h"
#include "framework/vt_ipc_keys.h"
#include "framework/vt_log.h"
#include "framework/vt_shm.h"

namespace
{
// Stands in for the segment until it is attached; never switched on (its
// slots are never touched, so they cost no memory).
vt_trace_ring g_off{};
int g_shmid = -1;

// How often (in lost records) a full ring checks that its monitor is still
// attached.
constexpr uint32_t kLostCheckEvery = 64;

uint64_t now_us()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000u + static_cast<uint64_t>(ts.tv_nsec) / 1000u;
}

// A monitor that ended without switching the trace off leaves the segment
// with the manager as its only user: switch it off.
void drop_gone_monitor(vt_trace_ring *t)
{
    struct shmid_ds ds {
    };
    if (g_shmid >= 0 && shmctl(g_shmid, IPC_STAT, &ds) == 0 && ds.shm_nattch < 2) {
        t->on.store(0, std::memory_order_relaxed);
        t->reader.store(0, std::memory_order_relaxed);
        VT_LOG(VT_LOG_INFO, "packet trace off: its monitor is gone\n");
    }
}
} // namespace

vt_trace_ring *g_vt_trace = &g_off;

int vt_trace_init()
{
    if (g_vt_trace != &g_off) {
        return 0;
    }
    vt_shm_seg seg{};
    if (vt_shm_attach(VT_EPS_KEY_FILE, VT_TRACE_PROJ, VT_TRACE_SEG_SIZE, &seg) != 0) {
        VT_LOG(VT_LOG_ERROR, "packet trace segment not attached: no monitor can watch\n");
        return -1;
    }
    auto *t = static_cast<vt_trace_ring *>(seg.addr);
    if (seg.nattch < 2) {
        t->on.store(0, std::memory_order_relaxed);
        t->reader.store(0, std::memory_order_relaxed);
        t->rd_sp.store(0, std::memory_order_relaxed);
    }
    // The manager is the only writer: a new one starts from the reader's index.
    t->wr_sp.store(t->rd_sp.load(std::memory_order_acquire), std::memory_order_release);
    g_shmid = seg.shmid;
    g_vt_trace = t;
    return 0;
}

void vt_trace_detach()
{
    if (g_vt_trace != &g_off) {
        shmdt(g_vt_trace);
    }
    g_vt_trace = &g_off;
    g_shmid = -1;
}

void vt_trace_copy(uint8_t dir, uint32_t mod, const void *pkg)
{
    vt_trace_ring *t = g_vt_trace;
    uint32_t seq = t->seq.load(std::memory_order_relaxed);
    uint32_t wr = t->wr_sp.load(std::memory_order_relaxed) & VT_TRACE_SLOT_MASK;
    uint32_t next = (wr + 1) & VT_TRACE_SLOT_MASK;
    uint32_t len = 0;
    get_cmd_len(pkg, &len);
    if (next == (t->rd_sp.load(std::memory_order_acquire) & VT_TRACE_SLOT_MASK) || len > VT_CMD_DAT_MAX) {
        uint32_t lost = t->lost.load(std::memory_order_relaxed) + 1;
        t->lost.store(lost, std::memory_order_relaxed);
        t->seq.store(seq + 1, std::memory_order_release);
        if (lost % kLostCheckEvery == 1) {
            drop_gone_monitor(t);
        }
        return;
    }
    vt_trace_meta meta{now_us(), seq, dir, static_cast<uint8_t>(mod), 0};
    std::memcpy(t->slots[wr], &meta, sizeof(meta));
    std::memcpy(t->slots[wr] + VT_TRACE_META_LEN, pkg, VT_CMD_HEAD_LEN + len);
    t->wr_sp.store(next, std::memory_order_release);
    t->seq.store(seq + 1, std::memory_order_release);
}
