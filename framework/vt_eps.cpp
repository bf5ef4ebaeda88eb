/*
 * Connects the manager and module processes through pairs of shared-memory packet rings. A module
 * attaches its own two rings, and the manager attaches the rings of every module id. The ring
 * primitives send by copying a packet into the write slot and then publishing the write index.
 * They receive by handing out a pointer into the slot, with the ready flag set to 0 while the
 * packet is held. Release advances the read index and sets ready back to 1. The manager scans its
 * inbound rings in id order and tracks its own takes in g_mng_taken, so each receive must be
 * followed by a release for the same id.
 */
#include "framework/vt_eps.h"

#include <cstring>
#include <sys/shm.h>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_shm.h"
#include "framework/vt_trace.h"

namespace
{
// Manager endpoints indexed directly by module id; vt_mng_eps_init fills ids 1..VT_MOD_ID_MAX.
vt_eps g_mng_eps[VT_MOD_NUM] = {};
// The single endpoint pair of a module process, filled by vt_mod_eps_init.
vt_eps g_mod_eps = {};
bool g_foreign_hold_logged[VT_MOD_NUM] = {}; // a ready flag held at 0 by another process
// The slot the manager has taken on each inbound ring. Release follows this
// record, not the shared ready flag: a module process that restarts stores 1
// in that flag when it attaches, and if that happens while the manager handles
// a packet, a release that trusted the flag would leave the packet in the ring
// to be handled a second time.
bool g_mng_taken[VT_MOD_NUM] = {};

// Attaches one ring segment by project id, resets it when first, and marks it ready for a take.
int attach_ring(int proj, vt_eps_ring **ring)
{
    vt_shm_seg seg{};
    if (vt_shm_attach(VT_EPS_KEY_FILE, proj, VT_EPS_SEG_SIZE, &seg) != 0) {
        return -1;
    }
    auto *r = static_cast<vt_eps_ring *>(seg.addr);
    // Fewer than two attachments means this process is the first, so the indexes are zeroed; a
    // later attacher keeps them and the queued packets survive.
    if (seg.nattch < 2) {
        r->wr_sp.store(0, std::memory_order_relaxed);
        r->rd_sp.store(0, std::memory_order_relaxed);
    }
    r->ready.store(1, std::memory_order_release);
    *ring = r;
    return 0;
}

void detach(vt_eps &e)
{
    if (e.to_mng != nullptr) {
        shmdt(e.to_mng);
    }
    if (e.to_mod != nullptr) {
        shmdt(e.to_mod);
    }
    e = {};
}
} // namespace

// One slot always stays empty so that full and empty differ: with wr 511 the next index is 0, so
// the ring is full when rd is 0, leaving 511 usable slots.
int vt_ring_send(vt_eps_ring *ring, const void *pkg)
{
    uint32_t wr = ring->wr_sp.load(std::memory_order_relaxed) & VT_EPS_SLOT_MASK;
    uint32_t next = (wr + 1) & VT_EPS_SLOT_MASK;
    if (next == ring->rd_sp.load(std::memory_order_acquire)) {
        return -1;
    }
    uint32_t len = 0;
    // The payload length sits at byte 12 of the packet header and is read with memcpy so pkg needs
    // no alignment.
    std::memcpy(&len, static_cast<const uint8_t *>(pkg) + 12, sizeof(len));
    if (len > VT_CMD_DAT_MAX) {
        return -1;
    }
    std::memcpy(ring->slots[wr], pkg, VT_CMD_HEAD_LEN + len);
    // The release store comes after the copy, so a reader that sees the new index also sees the
    // slot bytes.
    ring->wr_sp.store(next, std::memory_order_release);
    return 0;
}

// Hands out the slot in place without copying; ready 0 marks it held, so a second receive fails
// until the slot is released.
int vt_ring_recv(vt_eps_ring *ring, const uint8_t **slot)
{
    if (ring == nullptr || ring->ready.load(std::memory_order_acquire) == 0) {
        return -1;
    }
    uint32_t rd = ring->rd_sp.load(std::memory_order_relaxed);
    if (ring->wr_sp.load(std::memory_order_acquire) == rd) {
        return -1;
    }
    *slot = ring->slots[rd & VT_EPS_SLOT_MASK];
    ring->ready.store(0, std::memory_order_relaxed);
    return 0;
}

namespace
{
// Frees the slot at the read index and opens the ring for the next take.
void ring_advance(vt_eps_ring *ring)
{
    uint32_t rd = ring->rd_sp.load(std::memory_order_relaxed);
    ring->rd_sp.store((rd + 1) & VT_EPS_SLOT_MASK, std::memory_order_release);
    ring->ready.store(1, std::memory_order_release);
}
} // namespace

int vt_ring_release(vt_eps_ring *ring)
{
    // Ready 1 means no slot is held, so there is nothing to release.
    if (ring == nullptr || ring->ready.load(std::memory_order_relaxed) == 1) {
        return -1;
    }
    ring_advance(ring);
    return 0;
}

// Distance from read to write modulo 512, e.g. wr 3 and rd 510 give (3 - 510) & 0x1FF = 5.
uint32_t vt_ring_depth(const vt_eps_ring *ring)
{
    uint32_t wr = ring->wr_sp.load(std::memory_order_acquire);
    uint32_t rd = ring->rd_sp.load(std::memory_order_acquire);
    return (wr - rd) & VT_EPS_SLOT_MASK;
}

int vt_eps_init(uint32_t uModId, vt_eps *eps)
{
    if (eps == nullptr || uModId < 1 || uModId > VT_MOD_ID_MAX) {
        VT_LOG(VT_LOG_ERROR, "uModId = %d\n", static_cast<int>(uModId));
        return -1;
    }
    vt_eps e{};
    // The to_mng ring is attached first and detached again if to_mod fails; *eps is written only
    // when both succeed.
    if (attach_ring(VT_EPS_TO_MNG_PROJ + static_cast<int>(uModId), &e.to_mng) != 0) {
        return -1;
    }
    if (attach_ring(VT_EPS_TO_MOD_PROJ + static_cast<int>(uModId), &e.to_mod) != 0) {
        shmdt(e.to_mng);
        return -1;
    }
    e.uModId = uModId;
    *eps = e;
    return 0;
}

int vt_mng_eps_init()
{
    // Stops at the first id whose rings cannot be attached.
    for (uint32_t id = 1; id <= VT_MOD_ID_MAX; ++id) {
        g_mng_taken[id] = false;
        if (vt_eps_init(id, &g_mng_eps[id]) != 0) {
            return -1;
        }
    }
    vt_trace_init(); // without it the manager runs untraced
    return 0;
}

int vt_mod_eps_init(uint32_t uModId)
{
    return vt_eps_init(uModId, &g_mod_eps);
}

int vt_middle_init(uint32_t uModId)
{
    if (uModId == VT_MOD_ID_MNG) {
        if (vt_mng_eps_init() != 0) {
            VT_LOG(VT_LOG_ERROR, "vt_mng_eps_init error\n");
            return -1;
        }
        return 0;
    }
    // Ids above VT_MOD_ID_MAX are rejected here, and id 0 reaches vt_eps_init, which rejects it.
    if (uModId <= VT_MOD_ID_MAX) {
        if (vt_mod_eps_init(uModId) != 0) {
            VT_LOG(VT_LOG_ERROR, "vt_mod_eps_init error\n");
            return -1;
        }
        return 0;
    }
    VT_LOG(VT_LOG_ERROR, "uModId = %d\n", static_cast<int>(uModId));
    return -1;
}

int vt_mng_snd_pkg(uint32_t uModId, const void *pkg)
{
    vt_eps *eps = vt_mng_eps(uModId);
    if (eps == nullptr || pkg == nullptr) {
        VT_LOG(VT_LOG_ERROR, "eps = %p, pkg = %p\n", static_cast<void *>(eps), pkg);
        return -1;
    }
    if (vt_ring_send(eps->to_mod, pkg) != 0) {
        vt_trace_packet(VT_TRACE_OUT_FULL, uModId, pkg);
        // Recomputes the next write index to log the full condition.
        uint32_t wr = eps->to_mod->wr_sp.load(std::memory_order_relaxed);
        VT_LOG(VT_LOG_ERROR, "wr_sp_tmp( %d ) == pkgq->rd_sp( %d )\n", static_cast<int>((wr + 1) & VT_EPS_SLOT_MASK),
               static_cast<int>(eps->to_mod->rd_sp.load(std::memory_order_relaxed)));
        return -1;
    }
    vt_trace_packet(VT_TRACE_OUT, uModId, pkg);
    return 0;
}

int vt_eps_snd_pkg(vt_eps *eps, const void *pkg)
{
    if (eps == nullptr || eps->to_mng == nullptr || pkg == nullptr) {
        VT_LOG(VT_LOG_ERROR, "eps = %p, pkg = %p\n", static_cast<void *>(eps), pkg);
        return -1;
    }
    return vt_ring_send(eps->to_mng, pkg);
}

// Each call scans from id 1, so the lowest id with a waiting packet is served; a ring that is not
// attached ends the scan with -1.
int vt_mng_recv_pkg(const uint8_t **pkg, uint32_t *uModId)
{
    for (uint32_t id = 1; id <= VT_MOD_ID_MAX; ++id) {
        vt_eps_ring *ring = g_mng_eps[id].to_mng;
        if (ring == nullptr) {
            return -1;
        }
        // The manager holds a ready flag at 0 only inside one handling call,
        // so a 0 seen here was left by someone else: that ring waits, the
        // others are still served.
        if (ring->ready.load(std::memory_order_acquire) == 0) {
            // The hold is logged once; the flag is cleared when the ring is next seen with ready
            // 1.
            if (!g_foreign_hold_logged[id]) {
                VT_LOG(VT_LOG_ERROR, "ring of module %u held (ready 0) by another process: skipped\n", id);
                g_foreign_hold_logged[id] = true;
            }
            continue;
        }
        g_foreign_hold_logged[id] = false;
        if (vt_ring_recv(ring, pkg) == 0) {
            // Recorded so that vt_mng_release_pkg advances exactly this ring once.
            g_mng_taken[id] = true;
            *uModId = id;
            vt_trace_packet(VT_TRACE_IN, id, *pkg);
            return 0;
        }
    }
    return -1;
}

// Returns 0 even when nothing was taken; the advance does not depend on the shared ready flag.
int vt_mng_release_pkg(uint32_t uModId)
{
    vt_eps *eps = vt_mng_eps(uModId);
    if (eps == nullptr || !g_mng_taken[uModId]) {
        return 0;
    }
    g_mng_taken[uModId] = false;
    ring_advance(eps->to_mng);
    return 0;
}

vt_eps *vt_mng_eps(uint32_t uModId)
{
    // An endpoint counts as attached when its to_mod ring is set.
    if (uModId < 1 || uModId > VT_MOD_ID_MAX || g_mng_eps[uModId].to_mod == nullptr) {
        return nullptr;
    }
    return &g_mng_eps[uModId];
}

int vt_mod_recv_pkg(const uint8_t **pkg)
{
    return vt_ring_recv(g_mod_eps.to_mod, pkg);
}

int vt_mod_release_pkg()
{
    return vt_ring_release(g_mod_eps.to_mod);
}

vt_eps *vt_mod_eps()
{
    return g_mod_eps.to_mng != nullptr ? &g_mod_eps : nullptr;
}

void vt_eps_detach_all()
{
    for (vt_eps &e : g_mng_eps) {
        detach(e);
    }
    // Take records are cleared so a later init starts with no stale takes.
    for (bool &t : g_mng_taken) {
        t = false;
    }
    detach(g_mod_eps);
    vt_trace_detach();
}
