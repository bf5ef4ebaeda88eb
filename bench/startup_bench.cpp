// Start-up of the manager with the factory configuration: time from exec to
// the end of its start-up (the user-log flags reach dsm, the last thing sent
// before the main loop), and its private resident memory afterwards, not
// counting the shared-memory segments (median of ten starts).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;
using clk = std::chrono::steady_clock;

namespace
{
// Private resident kB of a process outside its System V segments.
long private_kb(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool sysv = false;
    long kb = 0;
    while (std::getline(f, line)) {
        if (!line.empty() && line.find(':') != std::string::npos && line.find(" kB") == std::string::npos &&
            line.find('-') < line.find(' ')) {
            sysv = line.find("SYSV") != std::string::npos;
            continue;
        }
        if (!sysv && (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)) {
            kb += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return kb;
}
} // namespace

int main()
{
    std::vector<double> ms;
    long rss = 0;
    for (int run = 0; run < 10; ++run) {
        MngHarness mng;
        MngOptions o;
        o.peers = {2};
        o.wait_attached = false;
        auto t0 = clk::now();
        if (!mng.start(o)) {
            fprintf(stderr, "manager did not start\n");
            return 1;
        }
        if (!mng.peer(2).recv_cmd(95, 5000ms)) {
            fprintf(stderr, "no start-up flags\n");
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(clk::now() - t0).count());
        usleep(200000);
        rss = private_kb(mng.pid());
        mng.stop();
    }
    std::sort(ms.begin(), ms.end());
    printf("exec to end of start-up: median %.1f ms (min %.1f, max %.1f) over %zu runs\n", ms[ms.size() / 2], ms[0],
           ms.back(), ms.size());
    printf("private resident memory after start-up: %ld kB (shared segments not counted)\n", rss);
    return 0;
}
