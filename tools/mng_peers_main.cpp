// mng-peers: the six modules as simulated peers. Every ask the manager sends
// with an action id is answered with a result word by the table below; every
// packet in either direction is printed. Runs until SIGINT or SIGTERM.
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

namespace
{
// How each module answers the manager's asks. Rows with cmd 0 cover every ask
// of that module that no other row names; answer id kAskCmdId answers with
// the ask's own command id. Add a row to give a command its own answer.
struct AnswerRow {
    uint32_t mod_id;
    uint32_t cmd_id;
    uint32_t answer_id;
    uint32_t result;
};

constexpr uint32_t kAny = PeerRule::kAnyCmd;
constexpr uint32_t kSame = PeerRule::kAskCmdId;

constexpr AnswerRow kAnswers[] = {
    {VT_MOD_ID_GNSS, kAny, kSame, 1}, {VT_MOD_ID_DSM, kAny, kSame, 1}, {VT_MOD_ID_MISC, kAny, kSame, 1},
    {VT_MOD_ID_FILE, kAny, kSame, 1}, {VT_MOD_ID_UI, kAny, kSame, 1},  {VT_MOD_ID_CGI, kAny, kSame, 1},
};

const char kUsage[] = "usage: mng-peers [--root DIR] [--skip MODULE]...\n"
                      "Attaches as the six modules (gnss, dsm, misc, file, ui, cgi) under DIR\n"
                      "(default: $MNG_ROOT, else /), answers every ask of the manager that\n"
                      "carries an action id with result 1 (answer id from its table, by\n"
                      "default the ask's own command id), and prints every packet, until\n"
                      "SIGINT or SIGTERM. It takes those modules' places on their rings;\n"
                      "--skip MODULE leaves one to another process (a real module, mngctl\n"
                      "or a test). Example: mng-peers --root /tmp/sb --skip cgi\n";
} // namespace

int main(int argc, char **argv)
{
    bool skip[VT_MOD_NUM] = {};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return 0;
        }
        int skip_id = -1;
        if (a == "--root" && i + 1 < argc && argv[i + 1][0] != '\0') {
            setenv("MNG_ROOT", std::filesystem::absolute(argv[++i]).lexically_normal().c_str(), 1);
        } else if (a == "--skip" && i + 1 < argc && (skip_id = peer_module_id(argv[i + 1])) > 0) {
            skip[skip_id] = true;
            ++i;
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
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    std::mutex out_mutex;
    auto print = [&out_mutex](const std::string &text) {
        std::lock_guard<std::mutex> lock(out_mutex);
        fputs(text.c_str(), stdout);
        fflush(stdout);
    };
    std::vector<std::unique_ptr<Peer>> peers;
    std::string names;
    for (uint32_t id = 1; id <= VT_MOD_ID_MAX; ++id) {
        if (skip[id]) {
            continue;
        }
        auto peer = std::make_unique<Peer>();
        std::string name = s_app_names[id].name;
        peer->on_packet(
            [print, name](const Peer &, const PeerPacket &p) { print(peer_format_packet("mng -> " + name + ":", p)); });
        peer->on_answer([print, name](const Peer &, const PeerPacket &p, int rc) {
            print(peer_format_packet(name + " -> mng:", p) + (rc == 0 ? "" : "  (not sent: ring full)\n"));
        });
        // Catch-all rows first: rules added later win.
        for (bool catch_all : {true, false}) {
            for (const AnswerRow &row : kAnswers) {
                if (row.mod_id == id && (row.cmd_id == kAny) == catch_all) {
                    peer->respond(PeerRule::result(row.cmd_id, row.answer_id, row.result));
                }
            }
        }
        if (peer->attach(id) != 0) {
            fprintf(stderr, "mng-peers: cannot attach the rings of %s\n", name.c_str());
            return 1;
        }
        peers.push_back(std::move(peer));
        names += " " + name;
    }
    const char *root = getenv("MNG_ROOT");
    print("mng-peers: attached as" + names + " under " + (root != nullptr && root[0] != '\0' ? root : "/") + "\n");

    int sig = 0;
    sigwait(&stop_signals, &sig);
    print("mng-peers: stopping\n");
    peers.clear();
    return 0;
}
