// Cost of a request through the real manager: a simulated cgi keeps hundreds
// of asks in flight for a few seconds; the manager's CPU time (utime + stime)
// divided by the answers it sent is compared with the same figure for a bare
// echo process on the same framework that does no work per request.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/child_process.h"
#include "tests/support/echo_manager.h"
#include "tests/support/mng_fixture.h"
#include "tools/peer/peer.h"

using namespace std::chrono_literals;
using clk = std::chrono::steady_clock;

namespace
{
constexpr int kInFlight = 256;
constexpr auto kRunTime = 3s;

// CPU seconds (user + system) of a process so far.
double cpu_seconds(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(f, line);
    std::istringstream in(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) {
            utime = std::stoull(field);
        } else if (i == 15) {
            stime = std::stoull(field);
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct Result {
    double per_sec;
    double cpu_us_per_query;
};

// Keep kInFlight asks outstanding for kRunTime; count answers with `answer_id`.
Result drive(Peer &cgi, pid_t server, uint32_t cmd, const Bytes &payload, uint32_t answer_id)
{
    uint32_t act = 1;
    for (int i = 0; i < kInFlight; ++i) {
        cgi.ask(act++, cmd, payload);
    }
    double cpu0 = cpu_seconds(server);
    auto t0 = clk::now();
    long answers = 0;
    while (clk::now() - t0 < kRunTime) {
        auto a = cgi.recv_cmd(answer_id, 1000ms);
        if (!a) {
            break;
        }
        ++answers;
        cgi.ask(act++, cmd, payload);
    }
    double secs = std::chrono::duration<double>(clk::now() - t0).count();
    double cpu = cpu_seconds(server) - cpu0;
    return {static_cast<double>(answers) / secs, answers > 0 ? cpu * 1e6 / static_cast<double>(answers) : 0};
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
    Result echo{}, query{}, forward{};
    {
        Sandbox sb;
        ChildProcess echo_proc;
        std::string err = echo_proc.start({std::string(MNG_TEST_BIN_DIR) + "/mng-echo-manager"},
                                          {"MNG_ROOT=" + sb.root()}, sb.root(), sb.root() + "/echo.out");
        if (!err.empty()) {
            fprintf(stderr, "echo manager: %s\n", err.c_str());
            return 1;
        }
        usleep(300000);
        Peer cgi;
        if (cgi.attach(6, sb.root()) != 0) {
            return 1;
        }
        echo = drive(cgi, echo_proc.pid(), ECHO_CMD, Payload().u32(6), ECHO_ANSWER);
        cgi.detach();
        echo_proc.stop(2000ms);
    }
    {
        MngHarness mng;
        MngOptions o;
        o.config = factory_with_info_level();
        if (!mng.start(o)) {
            fprintf(stderr, "manager did not start\n");
            return 1;
        }
        query = drive(mng.peer(6), mng.pid(), 26, {}, 48);
        mng.peer(1).respond(PeerRule::result(44, 3, 1));
        forward = drive(mng.peer(6), mng.pid(), 25, Payload().u8(7), 105);
        mng.stop();
    }
    printf("%-34s %14s %20s\n", "", "answers/s", "server CPU us/answer");
    printf("%-34s %14.0f %20.2f\n", "bare echo (same framework)", echo.per_sec, echo.cpu_us_per_query);
    printf("%-34s %14.0f %20.2f\n", "mng get_pdop_mask (query)", query.per_sec, query.cpu_us_per_query);
    printf("%-34s %14.0f %20.2f\n", "mng set_pdop_mask (forwarded)", forward.per_sec, forward.cpu_us_per_query);
    printf("query CPU / echo CPU = %.2f, forwarded CPU / echo CPU = %.2f\n",
           query.cpu_us_per_query / echo.cpu_us_per_query, forward.cpu_us_per_query / echo.cpu_us_per_query);
    return 0;
}
