/*
 * Inspects command rings, log rings and the trace segment under a root without creating or
 * resetting them. map_existing finds a segment by ftok on the root plus key file, looks it up with
 * shmget flags 0, stats its size and attach count, and maps it read-only. The two state functions
 * read ring fields only when the segment is large enough and detach right after. peer_rings_report
 * walks every module and turns these states into one text table.
 */
#include "tools/peer/rings.h"

#include <cstdio>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "framework/vt_eps.h"
#include "framework/vt_ipc_keys.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "tools/peer/trace_reader.h"

namespace
{
// Maps an existing segment read-only; nullptr when it does not exist.
const void *map_existing(const std::string &root, const char *key_file, int proj, size_t size, bool *size_ok,
                         unsigned long *nattch)
{
    // If the key file is missing, ftok fails and the segment is reported as absent.
    key_t key = ftok((root + key_file).c_str(), proj);
    int id = key == -1 ? -1 : shmget(key, 0, 0);
    if (id < 0) {
        return nullptr;
    }
    struct shmid_ds ds {
    };
    if (shmctl(id, IPC_STAT, &ds) != 0) {
        return nullptr;
    }
    *size_ok = ds.shm_segsz >= size;
    *nattch = ds.shm_nattch;
    void *addr = shmat(id, nullptr, SHM_RDONLY);
    // shmat signals failure with (void *)-1, not nullptr.
    return addr == reinterpret_cast<void *>(-1) ? nullptr : addr;
}
} // namespace

PeerRingState peer_ring_state(const std::string &root, uint32_t mod_id, bool to_manager)
{
    PeerRingState s;
    // Each module has its own project number, base plus module id, under the same key file.
    int proj = (to_manager ? VT_EPS_TO_MNG_PROJ : VT_EPS_TO_MOD_PROJ) + static_cast<int>(mod_id);
    const void *addr = map_existing(root, VT_EPS_KEY_FILE, proj, VT_EPS_SEG_SIZE, &s.size_ok, &s.nattch);
    if (addr == nullptr) {
        return s;
    }
    s.present = true;
    // A segment that is too small is still reported as present, but its fields stay zero.
    if (s.size_ok) {
        const auto *r = static_cast<const vt_eps_ring *>(addr);
        s.wr_sp = r->wr_sp.load(std::memory_order_acquire);
        s.rd_sp = r->rd_sp.load(std::memory_order_acquire);
        s.ready = r->ready.load(std::memory_order_acquire);
        // The indexes are loaded with acquire ordering; depth comes from vt_ring_depth on the same
        // mapping.
        s.depth = vt_ring_depth(r);
    }
    shmdt(addr);
    return s;
}

PeerLogRingState peer_log_ring_state(const std::string &root, uint32_t mod_id)
{
    PeerLogRingState s;
    unsigned long nattch = 0;
    const void *addr = map_existing(root, VT_LOG_KEY_FILE, VT_LOG_RING_PROJ + static_cast<int>(mod_id),
                                    VT_LOG_RING_SIZE, &s.size_ok, &nattch);
    if (addr == nullptr) {
        return s;
    }
    s.present = true;
    if (s.size_ok) {
        const auto *r = static_cast<const vt_log_ring *>(addr);
        s.rd_off = r->rd_off;
        s.wr_off = r->wr_off;
    }
    shmdt(addr);
    return s;
}

std::string peer_rings_report(const std::string &root)
{
    std::string out = "command rings    wr_sp  rd_sp  ready  depth\n";
    char line[128];
    // Two rows per module, module-to-manager first, named from s_app_names by module id.
    for (uint32_t id = 1; id <= VT_MOD_ID_MAX; ++id) {
        for (bool to_mng : {true, false}) {
            std::string name =
                to_mng ? std::string(s_app_names[id].name) + "->mng" : "mng->" + std::string(s_app_names[id].name);
            PeerRingState s = peer_ring_state(root, id, to_mng);
            if (!s.present) {
                snprintf(line, sizeof(line), "%-14s   absent\n", name.c_str());
            } else if (!s.size_ok) {
                snprintf(line, sizeof(line), "%-14s   wrong size\n", name.c_str());
            } else {
                snprintf(line, sizeof(line), "%-14s %7u %6u %6u %6u\n", name.c_str(), s.wr_sp, s.rd_sp, s.ready,
                         s.depth);
            }
            out += line;
        }
    }
    out += "log rings       rd_off wr_off\n";
    // Starts at id 0, so it covers one more ring than the command loop.
    for (uint32_t id = 0; id <= VT_MOD_ID_MAX; ++id) {
        PeerLogRingState s = peer_log_ring_state(root, id);
        if (!s.present) {
            snprintf(line, sizeof(line), "%-14s   absent\n", s_app_names[id].name);
        } else if (!s.size_ok) {
            snprintf(line, sizeof(line), "%-14s   wrong size\n", s_app_names[id].name);
        } else {
            snprintf(line, sizeof(line), "%-14s %7u %6u\n", s_app_names[id].name, s.rd_off, s.wr_off);
        }
        out += line;
    }
    // The trace line comes last; its attach count is read but not printed.
    TraceState t = trace_state(root);
    if (!t.present) {
        out += "packet trace     absent\n";
    } else {
        snprintf(line, sizeof(line), "packet trace     %s, monitor pid %u, depth %u, %u traced, %u lost\n",
                 t.on != 0 ? "on" : "off", t.reader, t.depth, t.seq, t.lost);
        out += line;
    }
    return out;
}
