// Dispatch cost of one 50 Hz `raw` sample to 36 dsm ports and 8 record streams
// (every one due) beside the floor: building the same two packets with memcpy
// and sending them on the same rings. Also the rate of the in-process pipeline:
// a gnss publish answer on its ring, taken by the manager's main loop and
// dispatched to dsm and file. The receiving side releases each packet in the
// same thread for all three, so the figures compare like with like.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/shm.h>
#include <vector>

#include "action/dat_dispatch.h"
#include "action/dat_src_config.h"
#include "action/mng_action__dat_sub_pub.h"
#include "framework/vt_eps.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_parser.h"
#include "sys/sys_hw_desc.h"
#include "tests/support/sandbox.h"

using clk = std::chrono::steady_clock;

namespace
{
vt_eps g_peer[7];

int none_record(uint32_t, uint32_t *)
{
    return -1;
}
int none_sub(uint32_t, uint32_t, uint32_t, uint32_t *)
{
    return -1;
}
int none_set(uint32_t, uint32_t, uint32_t, uint32_t)
{
    return -1;
}
const dat_src_config_ops kNothingStored = {none_record, none_sub, none_set};

// Releases every packet waiting for module m; returns how many.
long drain(uint32_t m)
{
    long n = 0;
    const uint8_t *slot = nullptr;
    while (vt_ring_recv(g_peer[m].to_mod, &slot) == 0) {
        vt_ring_release(g_peer[m].to_mod);
        ++n;
    }
    return n;
}

// The floor: the two packets built with memcpy from known flags and sent.
void floor_send(const dat_sample &s, const uint32_t *dsm_flags, const uint32_t *file_flags)
{
    vt_cmd_pkg pkg;
    pkg.cmd_type = VT_CMD_TYPE_ASK;
    pkg.act_id = VT_ACT_ID_NONE;
    pkg.cmd_id = MNG_TO_DSM_CMD_ID__PUBLISH_DAT;
    pkg.cmd_len = sizeof(dat_pub_pkg_dsm);
    auto *d = reinterpret_cast<dat_pub_pkg_dsm *>(pkg.cmd_dat);
    std::memcpy(d->flags, dsm_flags, sizeof(d->flags));
    d->dat_id = s.dat_id;
    std::memcpy(d->body, s.body, sizeof(d->body));
    vt_mng_snd_pkg(VT_MOD_ID_DSM, &pkg);

    pkg.cmd_id = MNG_TO_FILE_CMD_ID__PUBLISH_DATA;
    pkg.cmd_len = sizeof(dat_pub_pkg_file);
    auto *f = reinterpret_cast<dat_pub_pkg_file *>(pkg.cmd_dat);
    std::memcpy(f->flags, file_flags, sizeof(f->flags));
    f->dat_id = s.dat_id;
    std::memcpy(f->body, s.body, sizeof(f->body));
    vt_mng_snd_pkg(VT_MOD_ID_FILE, &pkg);
}

template <typename F> double ns_per_sample(long n, F &&one)
{
    auto t0 = clk::now();
    for (long i = 0; i < n; ++i) {
        one(i);
    }
    return std::chrono::duration<double, std::nano>(clk::now() - t0).count() / static_cast<double>(n);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
} // namespace

int main()
{
    Sandbox sb;
    sb.activate();
    if (module_init(VT_MOD_ID_MNG, 456, 167, 392) != 0) {
        fprintf(stderr, "module_init failed\n");
        return 1;
    }
    for (uint32_t m = 1; m <= 6; ++m) {
        vt_eps_init(m, &g_peer[m]);
    }
    dat_src_register_tables();
    dat_src_config_set(&kNothingStored);
    hw_desc_load("/no/hardware/file"); // initial table: raw at 50 Hz
    if (dat_src_manger_init() != 0) {
        fprintf(stderr, "dat_src_manger_init failed\n");
        return 1;
    }
    for (uint32_t port = 1; port <= DAT_DSM_PORT_MAX; ++port) {
        reg_dat_requester(DAT_ID_RAW, VT_MOD_ID_DSM, port, {DAT_FRQ_50HZ, 0});
    }
    for (uint32_t stream = 1; stream <= DAT_FILE_STREAM_MAX; ++stream) {
        reg_dat_requester(DAT_ID_RAW, VT_MOD_ID_FILE, stream, {DAT_FRQ_50HZ, 0});
    }
    for (uint32_t m = 1; m <= 6; ++m) {
        drain(m);
    }

    static dat_sample s;
    s.dat_id = DAT_ID_RAW;
    for (size_t i = 0; i < sizeof(s.body); ++i) {
        s.body[i] = static_cast<uint8_t>(i * 7);
    }
    uint32_t dsm_flags[DAT_DSM_FLAGS] = {};
    uint32_t file_flags[DAT_FILE_FLAGS] = {};
    std::fill(dsm_flags + 1, dsm_flags + DAT_DSM_FLAGS, 1u);
    std::fill(file_flags + 1, file_flags + DAT_FILE_FLAGS, 1u);

    // Check once that both paths deliver two packets per sample.
    dat_publish_sample(&s);
    long got = drain(VT_MOD_ID_DSM) + drain(VT_MOD_ID_FILE);
    floor_send(s, dsm_flags, file_flags);
    long got_floor = drain(VT_MOD_ID_DSM) + drain(VT_MOD_ID_FILE);
    if (got != 2 || got_floor != 2) {
        fprintf(stderr, "expected two packets per sample, got %ld and %ld\n", got, got_floor);
        return 1;
    }

    // The publish answer as gnss sends it, for the pipeline run.
    static vt_cmd_pkg answer;
    answer.cmd_type = VT_CMD_TYPE_ANSWER;
    answer.act_id = dat_src_publish_action_id();
    answer.cmd_id = 1;
    answer.cmd_len = DAT_SAMPLE_SIZE;
    std::memcpy(answer.cmd_dat, &s, sizeof(s));

    const long n = 20000;
    const int rounds = 7;
    std::vector<double> reg_ns, floor_ns, pipe_ns;
    long pipe_packets = 0;
    for (int r = 0; r < rounds; ++r) {
        reg_ns.push_back(ns_per_sample(n, [&](long i) {
            s.seq = static_cast<uint32_t>(i);
            dat_publish_sample(&s);
            drain(VT_MOD_ID_DSM);
            drain(VT_MOD_ID_FILE);
        }));
        floor_ns.push_back(ns_per_sample(n, [&](long i) {
            s.seq = static_cast<uint32_t>(i);
            floor_send(s, dsm_flags, file_flags);
            drain(VT_MOD_ID_DSM);
            drain(VT_MOD_ID_FILE);
        }));
        pipe_ns.push_back(ns_per_sample(n, [&](long i) {
            std::memcpy(answer.cmd_dat + offsetof(dat_sample, seq), &i, sizeof(uint32_t));
            vt_ring_send(g_peer[VT_MOD_ID_GNSS].to_mng, &answer);
            while (module_run_pass() == 0) {
            }
            pipe_packets += drain(VT_MOD_ID_DSM) + drain(VT_MOD_ID_FILE);
        }));
    }
    if (pipe_packets != 2L * n * rounds) {
        fprintf(stderr, "pipeline delivered %ld packets, expected %ld\n", pipe_packets, 2L * n * rounds);
        return 1;
    }
    double a = median(reg_ns);
    double b = median(floor_ns);
    double p = median(pipe_ns);
    printf("raw sample to 36 dsm ports + 8 record streams (2 packets, 12488 payload bytes), median of %d x %ld:\n",
           rounds, n);
    printf("  registry dispatch (dat_publish_sample)  %8.0f ns/sample\n", a);
    printf("  floor: memcpy-built packets, same rings %8.0f ns/sample\n", b);
    printf("  ratio dispatch / floor                  %8.2f\n", a / b);
    printf("  in-process pipeline (gnss ring -> main loop -> dsm + file rings): %8.0f samples/s (%.0f ns)\n", 1e9 / p,
           p);

    dat_src_manger_reset();
    for (uint32_t m = 1; m <= 6; ++m) {
        shmdt(g_peer[m].to_mng);
        shmdt(g_peer[m].to_mod);
    }
    vt_eps_detach_all();
    vt_log_detach_ring();
    return 0;
}
