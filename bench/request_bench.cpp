// Cost of a request through the real manager: a simulated cgi keeps hundreds
// of asks in flight; the manager's CPU time (user + system) divided by the
// answers it sent is compared with the same figure for a bare echo process on
// the same framework that does no work per request. The three cases run in
// alternating rounds against processes started once, so a change in the
// machine's load touches all of them alike; the medians are reported.
//
// Then one ask in flight, as a web page asks one value after another: a
// client that polls its ring every 20 us sends the next ask as soon as the
// answer is in, against the manager and the echo process alike (answers per
// second). Last, with no traffic, the CPU each of them spends idle beside a
// bare process that only sleeps 10 ms in a loop.
//
// The packet trace: the query again while a monitor drains the trace, and
// the cost of the trace's one check per packet when nobody watches, against
// the CPU of a query (one packet in, one out).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/shm.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "framework/vt_common.h"
#include "framework/vt_eps.h"
#include "framework/vt_trace.h"
#include "tests/support/child_process.h"
#include "tests/support/echo_manager.h"
#include "tests/support/mng_fixture.h"
#include "tools/peer/peer.h"
#include "tools/peer/trace_reader.h"

using namespace std::chrono_literals;
using clk = std::chrono::steady_clock;

namespace
{
constexpr int kInFlight = 256;
constexpr int kRounds = 7;
constexpr auto kRoundTime = 1s;
constexpr auto kIdleTime = 2s;

// CPU seconds (user + system, all threads) of a process so far, from its
// CPU-time clock (nanoseconds; /proc/<pid>/stat counts only in 10 ms ticks,
// too coarse for a few seconds of a mostly idle process).
double cpu_seconds(pid_t pid)
{
    clockid_t id{};
    timespec ts{};
    if (clock_getcpuclockid(pid, &id) != 0 || clock_gettime(id, &ts) != 0) {
        return 0;
    }
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Result {
    double per_sec;
    double cpu_us_per_query;
    bool complete; // every ask answered
};

// Keep kInFlight asks outstanding for kRoundTime, then take the answers still
// due, so every answer counted and the CPU spent on it fall in the window.
Result drive(Peer &cgi, pid_t server, uint32_t cmd, const Bytes &payload, uint32_t answer_id)
{
    static uint32_t act = 1;
    double cpu0 = cpu_seconds(server);
    auto t0 = clk::now();
    for (int i = 0; i < kInFlight; ++i) {
        cgi.ask(act++, cmd, payload);
    }
    long answers = 0;
    long due = kInFlight;
    while (due > 0) {
        auto a = cgi.recv_cmd(answer_id, 1000ms);
        if (!a) {
            fprintf(stderr, "no answer %u within 1 s, %ld still due\n", answer_id, due);
            cgi.clear();
            return {0, 0, false};
        }
        ++answers;
        if (clk::now() - t0 < kRoundTime) {
            cgi.ask(act++, cmd, payload);
        } else {
            --due;
        }
    }
    double secs = std::chrono::duration<double>(clk::now() - t0).count();
    double cpu = cpu_seconds(server) - cpu0;
    cgi.clear(); // the peer keeps a record of every packet
    return {static_cast<double>(answers) / secs, answers > 0 ? cpu * 1e6 / static_cast<double>(answers) : 0, true};
}

Result median(std::vector<Result> v)
{
    auto mid = [&v](auto key) {
        std::vector<double> x;
        x.reserve(v.size());
        for (const Result &r : v) {
            x.push_back(key(r));
        }
        std::sort(x.begin(), x.end());
        return x[x.size() / 2];
    };
    return {mid([](const Result &r) { return r.per_sec; }), mid([](const Result &r) { return r.cpu_us_per_query; }),
            true};
}

void print_row(const char *name, const std::vector<Result> &rounds)
{
    Result m = median(rounds);
    double lo = rounds[0].cpu_us_per_query, hi = lo;
    for (const Result &r : rounds) {
        lo = std::min(lo, r.cpu_us_per_query);
        hi = std::max(hi, r.cpu_us_per_query);
    }
    printf("%-34s %12.0f %14.3f %8.3f-%.3f\n", name, m.per_sec, m.cpu_us_per_query, lo, hi);
}

// Nanoseconds of the trace check with the trace off, as the packet path runs it.
double unwatched_check_ns()
{
    vt_cmd_pkg pkg{};
    constexpr long kCalls = 200000000;
    auto t0 = clk::now();
    for (long i = 0; i < kCalls; ++i) {
        vt_trace_packet(VT_TRACE_IN, 6, &pkg);
    }
    return std::chrono::duration<double, std::nano>(clk::now() - t0).count() / static_cast<double>(kCalls);
}

// A monitor reading the trace on its own thread while `fn` runs.
template <typename F> Result watched(const std::string &root, F fn)
{
    TraceReader reader;
    std::string why;
    if (reader.attach(root, &why) != 0) {
        fprintf(stderr, "trace: %s\n", why.c_str());
        return {0, 0, false};
    }
    std::atomic<bool> stop{false};
    std::thread drain([&] {
        while (!stop) {
            if (!reader.next()) {
                usleep(1000);
            }
        }
    });
    Result r = fn();
    stop = true;
    drain.join();
    return r;
}

// Module `mod`'s two rings under `root`, without a reader thread: the caller
// polls them itself.
bool raw_attach(uint32_t mod, const std::string &root, vt_eps *eps)
{
    const char *old = std::getenv("MNG_ROOT");
    std::string saved = old != nullptr ? old : "";
    setenv("MNG_ROOT", root.c_str(), 1);
    bool ok = vt_eps_init(mod, eps) == 0;
    if (old != nullptr) {
        setenv("MNG_ROOT", saved.c_str(), 1);
    } else {
        unsetenv("MNG_ROOT");
    }
    return ok;
}

void raw_detach(vt_eps *eps)
{
    shmdt(eps->to_mng);
    shmdt(eps->to_mod);
}

// One ask at a time for kRoundTime: answers per second (0 when one was lost).
double one_in_flight(vt_eps *eps, uint32_t cmd, const Bytes &payload, uint32_t answer_id)
{
    static uint32_t act = 1000000;
    vt_cmd_pkg pkg{};
    pkg.cmd_type = VT_CMD_TYPE_ASK;
    pkg.cmd_id = cmd;
    pkg.cmd_len = static_cast<uint32_t>(payload.size());
    std::copy(payload.begin(), payload.end(), pkg.cmd_dat);
    long answers = 0;
    auto t0 = clk::now();
    while (clk::now() - t0 < kRoundTime) {
        pkg.act_id = act++;
        if (vt_ring_send(eps->to_mng, &pkg) != 0) {
            return 0;
        }
        auto sent = clk::now();
        bool got = false;
        while (!got) {
            const uint8_t *slot = nullptr;
            while (vt_ring_recv(eps->to_mod, &slot) == 0) {
                uint32_t id = 0, a = 0;
                get_cmd_id(slot, &id);
                get_cmd_act_id(slot, &a);
                got = got || (id == answer_id && a == pkg.act_id);
                vt_ring_release(eps->to_mod);
            }
            if (!got) {
                if (clk::now() - sent > 1s) {
                    fprintf(stderr, "no answer %u within 1 s\n", answer_id);
                    return 0;
                }
                common_usleep(20);
            }
        }
        ++answers;
    }
    return static_cast<double>(answers) / std::chrono::duration<double>(clk::now() - t0).count();
}

// A process that does nothing but sleep 10 ms in a loop.
pid_t start_bare_loop()
{
    pid_t pid = fork();
    if (pid == 0) {
        for (;;) {
            common_usleep(10000);
        }
    }
    return pid;
}

double mid(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::string factory_with_info_level()
{
    std::ifstream f(MNG_SOURCE_DIR "/etc/default.cfg");
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str(); // the factory level is "info"
}
} // namespace

int main()
{
    Sandbox sb;
    ChildProcess echo_proc;
    std::string err = echo_proc.start({std::string(MNG_TEST_BIN_DIR) + "/mng-echo-manager"}, {"MNG_ROOT=" + sb.root()},
                                      sb.root(), sb.root() + "/echo.out");
    if (!err.empty()) {
        fprintf(stderr, "echo manager: %s\n", err.c_str());
        return 1;
    }
    usleep(300000);
    Peer echo_cgi;
    if (echo_cgi.attach(6, sb.root()) != 0) {
        return 1;
    }
    MngHarness mng;
    MngOptions o;
    o.config = factory_with_info_level();
    if (!mng.start(o)) {
        fprintf(stderr, "manager did not start\n");
        return 1;
    }
    mng.peer(1).respond(PeerRule::result(44, 3, 1));

    std::vector<Result> echo, query, forward, traced;
    for (int r = 0; r < kRounds; ++r) {
        echo.push_back(drive(echo_cgi, echo_proc.pid(), ECHO_CMD, Payload().u32(6), ECHO_ANSWER));
        query.push_back(drive(mng.peer(6), mng.pid(), 26, {}, 48));
        forward.push_back(drive(mng.peer(6), mng.pid(), 25, Payload().u8(7), 105));
        traced.push_back(watched(mng.root(), [&] { return drive(mng.peer(6), mng.pid(), 26, {}, 48); }));
        mng.peer(1).clear();
        if (!echo.back().complete || !query.back().complete || !forward.back().complete || !traced.back().complete) {
            std::string out = mng.output();
            std::string log = mng.sandbox().read_file("/data/app/log/q19.log");
            fprintf(stderr, "round %d lost answers; manager %s, its last output:\n%s\nits last log lines:\n%s\n", r,
                    mng.running() ? "running" : "ended", out.substr(out.size() > 4000 ? out.size() - 4000 : 0).c_str(),
                    log.substr(log.size() > 4000 ? log.size() - 4000 : 0).c_str());
            return 1;
        }
    }

    // One ask in flight: the peers' reader threads make way for polling clients.
    mng.peer(6).detach();
    echo_cgi.detach();
    vt_eps mng_cgi{}, raw_echo{};
    if (!raw_attach(6, mng.root(), &mng_cgi) || !raw_attach(6, sb.root(), &raw_echo)) {
        fprintf(stderr, "cannot attach cgi's rings\n");
        return 1;
    }
    std::vector<double> echo_one, query_one;
    for (int r = 0; r < kRounds; ++r) {
        echo_one.push_back(one_in_flight(&raw_echo, ECHO_CMD, Payload().u32(6), ECHO_ANSWER));
        query_one.push_back(one_in_flight(&mng_cgi, 26, {}, 48));
        if (echo_one.back() == 0 || query_one.back() == 0) {
            fprintf(stderr, "round %d of one ask in flight lost an answer\n", r);
            return 1;
        }
    }
    raw_detach(&mng_cgi);
    raw_detach(&raw_echo);

    // Idle: nothing is sent; each round measures the three processes over the same window.
    pid_t bare = start_bare_loop();
    std::vector<double> idle_mng, idle_echo, idle_bare;
    usleep(200000);
    for (int r = 0; r < kRounds; ++r) {
        double m0 = cpu_seconds(mng.pid()), e0 = cpu_seconds(echo_proc.pid()), b0 = cpu_seconds(bare);
        std::this_thread::sleep_for(kIdleTime);
        double secs = std::chrono::duration<double>(kIdleTime).count();
        idle_mng.push_back((cpu_seconds(mng.pid()) - m0) / secs * 1e3);
        idle_echo.push_back((cpu_seconds(echo_proc.pid()) - e0) / secs * 1e3);
        idle_bare.push_back((cpu_seconds(bare) - b0) / secs * 1e3);
    }
    kill(bare, SIGKILL);
    waitpid(bare, nullptr, 0);
    mng.stop();
    echo_proc.stop(2000ms);

    printf("%d rounds of %lld ms, medians (CPU range over the rounds)\n", kRounds,
           static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(kRoundTime).count()));
    printf("%-34s %12s %14s %14s\n", "", "answers/s", "CPU us/answer", "range");
    print_row("bare echo (same framework)", echo);
    print_row("mng get_pdop_mask (query)", query);
    print_row("mng set_pdop_mask (forwarded)", forward);
    print_row("mng get_pdop_mask, monitor attached", traced);
    double e = median(echo).cpu_us_per_query;
    double q = median(query).cpu_us_per_query;
    printf("query CPU / echo CPU = %.2f, forwarded CPU / echo CPU = %.2f\n", q / e,
           median(forward).cpu_us_per_query / e);
    printf("query CPU with a monitor attached / without = %.2f\n", median(traced).cpu_us_per_query / q);
    double check = unwatched_check_ns();
    printf("unwatched trace check (loop included): %.2f ns a packet; its 2 checks / query CPU = %.5f\n", check,
           2 * check / (q * 1000));
    printf("one ask in flight, answers/s (medians): bare echo %.0f, mng get_pdop_mask %.0f\n", mid(echo_one),
           mid(query_one));
    printf(
        "idle CPU, ms per s (medians of %d x %lld ms): mng %.3f, echo %.3f, bare 10 ms loop %.3f; mng / bare = %.2f\n",
        kRounds, static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(kIdleTime).count()),
        mid(idle_mng), mid(idle_echo), mid(idle_bare), mid(idle_mng) / mid(idle_bare));
    return 0;
}
