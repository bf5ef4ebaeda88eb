// Arbitrary packets from any module (any type, action id, command id, claimed
// length and bytes) through the manager's dispatcher with every table
// registered and the factory configuration loaded. After each input every
// timeout is run out; an action still allocated then is a leak and aborts.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "conf/conf_file.h"
#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "mng/mng_init.h"
#include "tests/support/sandbox.h"

namespace
{
vt_eps g_peer[7];

void pump()
{
    for (int guard = 0; guard < 100000 && module_run_pass() == 0; ++guard) {
    }
}

// Take everything the manager sent so the rings never fill.
void drain_peers()
{
    for (uint32_t m = 1; m <= 6; ++m) {
        const uint8_t *slot = nullptr;
        while (vt_ring_recv(g_peer[m].to_mod, &slot) == 0) {
            vt_ring_release(g_peer[m].to_mod);
        }
    }
}

uint32_t take_u32(const uint8_t *&p, size_t &left)
{
    uint32_t v = 0;
    size_t n = left < 4 ? left : 4;
    std::memcpy(&v, p, n);
    p += n;
    left -= n;
    return v;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static Sandbox sb; // lives for the whole run; removed at exit
    sb.activate();
    std::ifstream f(MNG_SOURCE_DIR "/etc/default.cfg");
    std::stringstream ss;
    ss << f.rdbuf();
    sb.write_file("/data/app/conf/q19.cfg", ss.str());
    sb.write_file("/data/app/conf/default.cfg", ss.str());
    vt_clock_manual_install({1000000, 0});
    if (module_init(0, MNG_CMD_PARSER_NUM, MNG_ACTION_TYPE_NUM, VT_MNG_ACTION_SIZE) != 0 || init_config() != 0) {
        abort();
    }
    if (mng_register_tables() != 0) {
        return 1;
    }
    for (uint32_t m = 1; m <= 6; ++m) {
        if (vt_eps_init(m, &g_peer[m]) != 0) {
            abort();
        }
    }
    // Logs go only to the ring; the console would dominate the run time.
    vt_log_ring *ring = nullptr;
    if (vt_log_ring_attach(0, &ring) == 0) {
        ring->console = 0;
        ring->level = VT_LOG_DEBUG;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const uint8_t *p = data;
    size_t left = size;
    int packets = 0;
    while (left > 0 && packets < 64) {
        uint32_t from = 1 + (*p % 6);
        ++p;
        --left;
        uint32_t head[4];
        head[0] = take_u32(p, left) % 5; // types 0..4: ask, answer, data and unknown ones
        head[1] = take_u32(p, left);     // act_id: often an allocated action's id
        head[1] = (head[1] & 0x80000000u) != 0 ? head[1] : head[1] % 360;
        head[2] = take_u32(p, left) % 470; // cmd_id around the parser table's range
        head[3] = take_u32(p, left);       // claimed length, may lie
        uint32_t real = head[3] % (VT_CMD_DAT_MAX + 1);
        if (real > left) {
            real = static_cast<uint32_t>(left);
        }
        vt_eps_ring *ring = g_peer[from].to_mng;
        uint32_t wr = ring->wr_sp.load() & VT_EPS_SLOT_MASK;
        if (((wr + 1) & VT_EPS_SLOT_MASK) == ring->rd_sp.load()) {
            break;
        }
        std::memcpy(ring->slots[wr], head, sizeof(head));
        std::memcpy(ring->slots[wr] + VT_CMD_HEAD_LEN, p, real);
        p += real;
        left -= real;
        ring->wr_sp.store((wr + 1) & VT_EPS_SLOT_MASK);
        ++packets;
        pump();
        drain_peers();
    }
    // Run every wait out: the longest scheme waits about 722 s.
    for (int step = 0; step < 300; ++step) {
        vt_clock_manual_advance(2900000);
        pump();
        drain_peers();
    }
    if (vt_action_in_use_count() != 0) {
        abort();
    }
    return 0;
}
