// End-to-end forwarding rate of the manager binary: a simulated gnss publishes
// 50 Hz `raw` samples on the publish action as fast as its ring takes them; the
// manager dispatches each to 36 dsm ports and 8 record streams (stored
// subscriptions, every one due); a simulated dsm and file release what they
// get, and the sender stays at most half a ring ahead of them, so the rate is
// the one sustained without loss. Prints samples per second. The manager must start its data source
// manager and replay the stored subscriptions; when it does not ask gnss for
// any stream within a few seconds, nothing is measured.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <jansson.h>
#include <sched.h>
#include <string>
#include <sys/shm.h>
#include <thread>

#include "action/dat_src_types.h"
#include "conf/conf_file.h"
#include "framework/vt_eps.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_file.h"
#include "tests/conf/conf_fixture.h"
#include "tests/support/mng_fixture.h"

using clk = std::chrono::steady_clock;

namespace
{
// The factory configuration with every port and record stream subscribed to raw at 50 Hz.
std::string config_text()
{
    json_t *root = json_loads(factory_text().c_str(), 0, nullptr);
    json_t *table = json_array();
    for (int port = 1; port <= 36; ++port) {
        json_array_append_new(table, json_pack("{s:s,s:i,s:s,s:s}", "Mod", "dsm", "SubModId", port, "DatType", "raw",
                                               "Frequence", "frq_50hz"));
    }
    for (int stream = 1; stream <= 8; ++stream) {
        json_array_append_new(table, json_pack("{s:s,s:i,s:s,s:s}", "Mod", "file", "SubModId", stream, "DatType", "raw",
                                               "Frequence", "frq_50hz"));
    }
    json_object_set_new(json_object_get(json_object_get(root, "ModuleList"), "mng"), "SubPubTable", table);
    char *text = json_dumps(root, CONF_DUMP_FLAGS);
    std::string out(text);
    free(text);
    json_decref(root);
    return out;
}

// A board that keeps the initial frequency table (raw at 50 Hz).
std::string hw_text()
{
    std::string block(HW_FILE_SIZE, '\0');
    block.replace(HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN, "SN00001");
    block.replace(HW_FILE_CODE_OFF, HW_FILE_CODE_LEN, "1002099900000");
    return block;
}

// The publish action id, taken from a subscription command the manager sends gnss.
bool publish_action_id(vt_eps &gnss, uint32_t *act_id, std::chrono::milliseconds wait)
{
    auto deadline = clk::now() + wait;
    while (clk::now() < deadline) {
        const uint8_t *slot = nullptr;
        if (vt_ring_recv(gnss.to_mod, &slot) != 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const auto *p = reinterpret_cast<const vt_cmd_pkg *>(slot);
        bool sub = p->cmd_id == MNG_TO_GNSS_CMD_ID__SUB_DAT && p->act_id != VT_ACT_ID_NONE;
        *act_id = p->act_id;
        vt_ring_release(gnss.to_mod);
        if (sub) {
            return true;
        }
    }
    return false;
}
} // namespace

int main()
{
    MngHarness mng;
    MngOptions opts;
    opts.config = config_text();
    opts.hw = hw_text();
    opts.peers = {};
    if (!mng.start(opts) || !mng.running()) {
        printf("end-to-end: the manager binary did not start (%s)\n", opts.binary.c_str());
        return 0;
    }
    vt_eps eps[7] = {};
    for (uint32_t m = 1; m <= 6; ++m) {
        vt_eps_init(m, &eps[m]);
    }
    uint32_t act_id = 0;
    if (!publish_action_id(eps[VT_MOD_ID_GNSS], &act_id, std::chrono::milliseconds(3000))) {
        printf("end-to-end: the manager asked gnss for no stream; its start-up does not run the data source "
               "manager yet, nothing measured\n");
        return 0;
    }
    // Let the start-up finish, then empty what the modules got so far.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (uint32_t m = 1; m <= 6; ++m) {
        const uint8_t *slot = nullptr;
        while (vt_ring_recv(eps[m].to_mod, &slot) == 0) {
            vt_ring_release(eps[m].to_mod);
        }
    }

    const long n = 50000;
    const long kInFlight = 256; // half a module ring
    long dsm_got = 0, file_got = 0;
    // One thread sends and receives, so the measurement competes with the
    // manager for one core only.
    auto take = [&] {
        for (uint32_t m : {VT_MOD_ID_DSM, VT_MOD_ID_FILE}) {
            const uint8_t *slot = nullptr;
            while (vt_ring_recv(eps[m].to_mod, &slot) == 0) {
                uint32_t cmd = reinterpret_cast<const vt_cmd_pkg *>(slot)->cmd_id;
                vt_ring_release(eps[m].to_mod);
                dsm_got += m == VT_MOD_ID_DSM && cmd == MNG_TO_DSM_CMD_ID__PUBLISH_DAT ? 1 : 0;
                file_got += m == VT_MOD_ID_FILE && cmd == MNG_TO_FILE_CMD_ID__PUBLISH_DATA ? 1 : 0;
            }
        }
    };

    static vt_cmd_pkg answer;
    answer.cmd_type = VT_CMD_TYPE_ANSWER;
    answer.act_id = act_id;
    answer.cmd_id = 1;
    answer.cmd_len = DAT_SAMPLE_SIZE;
    static dat_sample s;
    s.dat_id = DAT_ID_RAW;
    auto t0 = clk::now();
    auto deadline = t0 + std::chrono::seconds(60);
    long sent = 0;
    while ((dsm_got < n || file_got < n) && clk::now() < deadline) {
        // At most kInFlight samples ahead of the slower receiver, so that no
        // module ring overflows and every sample is delivered.
        while (sent < n && sent - std::min(dsm_got, file_got) < kInFlight) {
            s.seq = static_cast<uint32_t>(sent);
            std::memcpy(answer.cmd_dat, &s, sizeof(s));
            if (vt_ring_send(eps[VT_MOD_ID_GNSS].to_mng, &answer) != 0) {
                break;
            }
            ++sent;
        }
        take();
    }
    auto t1 = clk::now();
    double secs = std::chrono::duration<double>(t1 - t0).count();
    printf("end-to-end through %s: %ld samples in %.3f s, %ld dsm and %ld file packets: %.0f samples/s\n",
           opts.binary.c_str(), n, secs, dsm_got, file_got, static_cast<double>(n) / secs);
    for (uint32_t m = 1; m <= 6; ++m) {
        shmdt(eps[m].to_mng);
        shmdt(eps[m].to_mod);
    }
    mng.stop();
    return 0;
}
