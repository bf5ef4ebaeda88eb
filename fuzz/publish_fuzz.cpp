// Arbitrary published samples (data id, claimed length, body and sequence) on
// the publish action, and arbitrary correction blocks from misc, with
// requesters of every consumer kind registered: the PPP sentence parsing and
// window, the automatic base position, the search diagnostics and the
// dispatch must neither crash nor read outside the sample.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "action/base_position_avg.h"
#include "action/dat_dispatch.h"
#include "action/mng_action__dat_sub_pub.h"
#include "action/vtppp_range.h"
#include "conf/conf_file.h"
#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "sys/sys_hw_desc.h"
#include "tests/support/sandbox.h"

namespace
{
vt_eps g_peer[7];

void drain_peers()
{
    for (uint32_t m = 1; m <= 6; ++m) {
        const uint8_t *slot = nullptr;
        while (vt_ring_recv(g_peer[m].to_mod, &slot) == 0) {
            vt_ring_release(g_peer[m].to_mod);
        }
    }
}

// A set-up step that failed would leave every input testing nothing: stop.
void require(bool ok, const char *what)
{
    if (!ok) {
        fprintf(stderr, "publish_fuzz set-up failed: %s\n", what);
        abort();
    }
}

// Data ids the manager reads itself, then ordinary ones.
constexpr uint32_t kIds[] = {DAT_ID_VTPPP, DAT_ID_BLH, DAT_ID_SV_TRACK, DAT_ID_RTK, DAT_ID_GGA, DAT_ID_RAW, 0, 70};
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static Sandbox sb;
    sb.activate();
    std::ifstream f(MNG_SOURCE_DIR "/etc/default.cfg");
    std::stringstream ss;
    ss << f.rdbuf();
    require(!ss.str().empty(), "read etc/default.cfg");
    sb.write_file("/data/app/conf/q19.cfg", ss.str());
    require(freopen("/dev/null", "w", stdout) != nullptr, "send standard output to /dev/null");
    require(init_config() == 0, "init_config");
    vt_clock_manual_install({1000000, 0});
    require(module_init(0, 456, 167, 392) == 0, "module_init");
    for (uint32_t m = 1; m <= 6; ++m) {
        require(vt_eps_init(m, &g_peer[m]) == 0, "vt_eps_init");
    }
    dat_src_register_tables();
    require(hw_desc_load("/no/hardware/file") == 0, "hw_desc_load of no file"); // no hardware: no board
    require(dat_src_manger_init() == 0, "dat_src_manger_init");
    require(reg_dat_requester(DAT_ID_VTPPP, 2, 1, {DAT_FRQ_1M, 0}) == 0, "reg_dat_requester VTPPP");
    require(reg_dat_requester(DAT_ID_GGA, 2, 2, {DAT_FRQ_5HZ, 0}) == 0, "reg_dat_requester GGA");
    require(reg_dat_requester(DAT_ID_RAW, 4, 1, {DAT_FRQ_1HZ, 0}) == 0, "reg_dat_requester RAW");
    require(reg_dat_requester(DAT_ID_RADIO, 2, 4, {DAT_FRQ_AUTO, 0}) == 0, "reg_dat_requester RADIO for dsm");
    require(reg_dat_requester(DAT_ID_RADIO, 3, 2, {DAT_FRQ_AUTO, 0}) == 0, "reg_dat_requester RADIO for misc");
    vt_action *act = nullptr;
    require(vt_action_get(dat_src_publish_action_id(), &act) == 0, "the publish action");
    drain_peers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // sel: data id; kind: low nibble 0 restarts the base averaging, high
    // nibble 1 takes the misc path, bit 0x20 sends the claimed length as is;
    // then the sequence word and the body.
    if (size < 6) {
        return 0;
    }
    uint8_t sel = data[0];
    uint8_t kind = data[1];
    uint32_t seq = 0;
    std::memcpy(&seq, data + 2, 4);
    data += 6;
    size -= 6;
    if ((kind & 0x0F) == 0) {
        auto_base_position_start(1);
    }
    if ((kind & 0xF0) == 0x10) {
        dat_publish_from_misc(sel & 1 ? DAT_ID_RADIO : DAT_ID_GSM, data, static_cast<uint32_t>(size));
    } else {
        static vt_cmd_pkg pkg;
        std::memset(&pkg, 0, sizeof(pkg));
        pkg.cmd_type = VT_CMD_TYPE_ANSWER;
        pkg.act_id = dat_src_publish_action_id();
        dat_sample s{};
        s.dat_id = kIds[sel % (sizeof(kIds) / sizeof(kIds[0]))];
        s.seq = seq;
        std::memcpy(s.body, data, size < sizeof(s.body) ? size : sizeof(s.body));
        std::memcpy(pkg.cmd_dat, &s, sizeof(s));
        pkg.cmd_len =
            (kind & 0x20) != 0 ? static_cast<uint32_t>(size < VT_CMD_DAT_MAX ? size : VT_CMD_DAT_MAX) : DAT_SAMPLE_SIZE;
        vt_action *act = nullptr;
        if (vt_action_get(dat_src_publish_action_id(), &act) == 0) {
            mng_action__publish_dat__answer(reinterpret_cast<const uint8_t *>(&pkg), act);
        }
    }
    drain_peers();
    return 0;
}
