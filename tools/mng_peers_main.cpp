// mng-peers: the six modules as simulators that behave (tools/sim/), with
// timings and faults from a scenario. Runs until SIGINT or SIGTERM.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/vt_module_ids.h"
#include "tools/peer/peer.h"
#include "tools/sim/sim.h"

namespace
{
// Printed in full on --help and again after any argument that the loop below does not accept.
const char kUsage[] =
    "usage: mng-peers [--root DIR] [--skip MODULE]... [--scenario FILE] [--fault LINE]... [--packets]\n"
    "Attaches as the six modules (gnss, dsm, misc, file, ui, cgi) under DIR\n"
    "(default: $MNG_ROOT, else /) and simulates them until SIGINT or SIGTERM:\n"
    "gnss answers its settings and publishes the data the manager subscribes at\n"
    "their rates (a position after 3 s), misc's modem dials and its radio and\n"
    "Wi-Fi follow their commands, dsm's links connect and its ports report every\n"
    "second, file's record streams open and close, ui keeps its lights; cgi and\n"
    "every ask no simulator models are answered with result 1 (answer id: the\n"
    "ask's own command id). It prints what the modules do and, once a second,\n"
    "one line per port of the data it received.\n"
    "It takes those modules' places on their rings; --skip MODULE leaves one to\n"
    "another process (a real module, mngctl or a test). --scenario FILE and\n"
    "--fault LINE set timings and faults, one setting a line:\n"
    "  fix-after S | no-fix | dial-after S | dial-drop S | link-after S |\n"
    "  silent MODULE | refuse MODULE CMD | battery PERCENT | external-power on|off\n"
    "--packets also prints every command packet (not the data streams).\n"
    "Example: mng-peers --root /tmp/sb --skip cgi --fault 'dial-drop 20'\n";
} // namespace

int main(int argc, char **argv)
{
    // Indexed by module id, like the attach loop. Only ids above 0 are ever set, because --skip
    // needs peer_module_id to return more than 0.
    bool skip[VT_MOD_NUM] = {};
    SimScenario scenario;
    bool packets = false;
    std::string err;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        }
        int skip_id = -1;
        // An empty value after --root fails this test and ends in the unexpected-argument branch.
        // Otherwise the path is made absolute and normalised (run from /tmp, "sb/../x" becomes
        // /tmp/x) and exported as MNG_ROOT before any peer attaches.
        if (a == "--root" && i + 1 < argc && argv[i + 1][0] != '\0') {
            setenv("MNG_ROOT", std::filesystem::absolute(argv[++i]).lexically_normal().c_str(), 1);
        } else if (a == "--skip" && i + 1 < argc && (skip_id = peer_module_id(argv[i + 1])) > 0) {
            skip[skip_id] = true;
            ++i;
        } else if (a == "--scenario" && i + 1 < argc) {
            // Scenario files and --fault lines feed the same SimScenario in the order they appear.
            // The first one that fails to parse stops the program with status 2 and its error
            // text.
            if (!sim_scenario_file(argv[++i], &scenario, &err)) {
                fprintf(stderr, "mng-peers: %s\n", err.c_str());
                return 2;
            }
        } else if (a == "--fault" && i + 1 < argc) {
            if (!sim_scenario_line(argv[++i], &scenario, &err)) {
                fprintf(stderr, "mng-peers: %s\n", err.c_str());
                return 2;
            }
        } else if (a == "--packets") {
            packets = true;
        } else {
            fprintf(stderr, "mng-peers: unexpected argument '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }

    // The peers' reader threads inherit the blocked signals; main waits for them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    // Blocking here, before any peer exists, keeps the default action from ending the process.
    // sigwait below can then take the signal, and the peers get detached.
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    std::mutex out_mutex;
    // Shared by the engine and main. The mutex keeps lines written from different threads whole,
    // and the flush shows each line at once.
    auto print = [&out_mutex](const std::string &text) {
        std::lock_guard<std::mutex> lock(out_mutex);
        fputs(text.c_str(), stdout);
        fflush(stdout);
    };
    SimEngine sim(scenario, print);
    sim.print_packets(packets);
    std::vector<std::unique_ptr<Peer>> peers;
    std::string names;
    // Ids run from 1 to VT_MOD_ID_MAX. Each id not skipped gets its own Peer, which is handed to
    // the engine before it attaches.
    for (uint32_t id = 1; id <= VT_MOD_ID_MAX; ++id) {
        if (skip[id]) {
            continue;
        }
        auto peer = std::make_unique<Peer>();
        sim.drive(id, *peer);
        // An attach failure ends the program with status 1 and names the module.
        if (peer->attach(id) != 0) {
            fprintf(stderr, "mng-peers: cannot attach the rings of %s\n", s_app_names[id].name);
            return 1;
        }
        peers.push_back(std::move(peer));
        names += " " + std::string(s_app_names[id].name);
    }
    const char *root = getenv("MNG_ROOT");
    // An unset or empty MNG_ROOT is reported as "/".
    print("mng-peers: attached as" + names + " under " + (root != nullptr && root[0] != '\0' ? root : "/") + "\n");
    // Started only after every peer that is not skipped has attached.
    sim.start();

    int sig = 0;
    sigwait(&stop_signals, &sig);
    print("mng-peers: stopping\n");
    // The engine stops before the peers detach; then each peer leaves its rings.
    sim.stop();
    for (auto &p : peers) {
        p->detach();
    }
    return 0;
}
