// Start-up of the manager with the factory configuration: time from exec to
// the end of its start-up (the user-log flags reach dsm, the last thing sent
// before the main loop), time from exec to the first answer of a query that a
// web page has been asking since before the exec (cgi asks get_pdop_mask every
// millisecond until it is answered), and the private resident memory after
// start-up, not counting the shared-memory segments (medians of ten starts).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "tests/support/mng_fixture.h"
#include "tools/peer/peer.h"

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
    std::vector<double> ms, first;
    long rss = 0;
    for (int run = 0; run < 10; ++run) {
        MngHarness mng;
        MngOptions o;
        o.peers = {2, 6};
        o.wait_attached = false;
        auto t0 = clk::now();
        if (!mng.start(o)) {
            fprintf(stderr, "manager did not start\n");
            return 1;
        }
        // The asks wait in cgi's ring until the manager reads it.
        Peer &cgi = mng.peer(6);
        std::optional<PeerPacket> answer;
        for (uint32_t act = 1; !answer && clk::now() - t0 < 5s; ++act) {
            cgi.ask(act, 26);
            answer = cgi.recv_cmd(48, 1ms);
        }
        auto answered = answer ? answer->at : clk::now();
        auto flags = mng.peer(2).recv_cmd(95, 5000ms);
        if (!answer || !flags) {
            fprintf(stderr, "no %s\n", answer ? "start-up flags" : "answer to the query");
            return 1;
        }
        ms.push_back(std::chrono::duration<double, std::milli>(flags->at - t0).count());
        first.push_back(std::chrono::duration<double, std::milli>(answered - t0).count());
        usleep(200000);
        rss = private_kb(mng.pid());
        mng.stop();
    }
    for (auto *v : {&ms, &first}) {
        std::sort(v->begin(), v->end());
        printf("exec to %-22s median %.1f ms (min %.1f, max %.1f) over %zu runs\n",
               v == &ms ? "end of start-up:" : "first answered query:", (*v)[v->size() / 2], (*v)[0], v->back(),
               v->size());
    }
    printf("private resident memory after start-up: %ld kB (shared segments not counted)\n", rss);
    return 0;
}
