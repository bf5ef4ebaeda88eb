// Soak run: the six simulated modules send a random mix of the registered
// requests to the real manager for SOAK_SECONDS (default 120) while the owning
// modules answer accepted, refused, late (after the timeout) or never. At the
// end every request that is answered got exactly one answer with its own
// act_id, none of the others got one, no forwarded request's action or kept
// slot is left and the long-lived actions are no more than before, the
// manager's private memory did not grow beyond noise and
// the configuration file is valid JSON. Meanwhile gnss publishes raw at 50 Hz
// with positions (gga, blh) at 10 Hz and dsm publishes rtk, to dsm ports
// subscribed at several rates: every sample must reach every port it is due
// for exactly once and no other. Then, in a second manager, owners that answer
// late on purpose (SOAK_LATE_ROUNDS rounds, default 3): no late answer may
// complete another request. Prints the counts; exit 1 on a fault.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <jansson.h>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <signal.h>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "framework/vt_module_ids.h"
#include "sys/sys_hw_file.h"
#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;
using clk = std::chrono::steady_clock;

namespace
{
long private_kb(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool sysv = false;
    long kb = 0;
    while (std::getline(f, line)) {
        if (!line.empty() && line.find(" kB") == std::string::npos && line.find('-') < line.find(' ')) {
            sysv = line.find("SYSV") != std::string::npos;
            continue;
        }
        if (!sysv && (line.rfind("Private_Clean:", 0) == 0 || line.rfind("Private_Dirty:", 0) == 0)) {
            kb += std::stol(line.substr(line.find(':') + 1));
        }
    }
    return kb;
}

// Total wait of a forwarded row in ms.
uint32_t total_wait_ms(const req_wait &w)
{
    uint32_t ticks = w.first;
    if (w.scheme == WAIT_RETRY) {
        ticks += 3u * w.rearm;
    } else if (w.scheme == WAIT_BUDGET && w.step != 0) {
        int32_t left = static_cast<int32_t>(w.budget) - static_cast<int32_t>(w.first_step);
        while (left >= 1) {
            ticks += w.rearm;
            left -= w.step;
        }
    }
    return ticks * 100u;
}

// Rows the soak may send: every answered or notified shape except the members
// that stop, reset or reconfigure the receiver (their own tests cover them),
// and the sensor query, whose unknown kinds (nearly every random word) are
// never answered by design.
bool soakable(const req_row &row)
{
    static const std::regex skip("reboot|power_off|resume_factory|config_file|firmware|http_port|eth_ip|eth_auto_ip|"
                                 "datalink_mode|change_20_50|get_ptu_status");
    return row.shape != REQ_NO_PARSER && !std::regex_search(row.verb, skip);
}

// Forwarded rows, and custom members that name their owner's command and wait.
bool waits_for_owner(const req_row &row)
{
    return row.shape == REQ_FWD_SET || row.shape == REQ_FWD_QUERY ||
           (row.shape == REQ_CUSTOM && row.owner_mod != 0 && row.wait.first != 0);
}

struct pick {
    const req_row *row;
    const req_family *family;
    uint32_t sender;
};

struct pending {
    uint32_t to;      // module the answer goes to
    bool answered_ok; // an answer is expected
    int answers = 0;
    uint32_t cmd_id = 0;
    bool superseded = false; // another switch request in flight may have stopped it: answered at most once
    long chain = 0;          // switches in flight together; at least one of them is answered
};

constexpr uint32_t kWorkModeCmd = 447;
// What the switch sends to its modules (pseudo action, radio, dial, link,
// base position): always answered in time, so every switch ends within the run.
constexpr uint32_t kWorkModeSteps[][2] = {{3, 83}, {3, 59}, {3, 60}, {3, 61}, {3, 34},
                                          {3, 35}, {2, 73}, {2, 74}, {1, 43}};

// A work-mode request: ui and cgi name a mode, dsm names datalinks (now and
// then invalid ones); a base position and base mode follow.
Bytes work_mode_request(uint32_t sender, std::mt19937 &rng)
{
    static const uint32_t links[][2] = {{1, 8}, {2, 1}, {2, 2}, {4, 8}, {8, 8}, {16, 8}, {10, 10}, {32, 2}, {3, 8}};
    Payload p;
    p.u32(sender);
    if (sender == VT_MOD_ID_DSM) {
        const uint32_t *l = links[rng() % std::size(links)];
        p.u32(l[0]).u32(l[1]).u32(0);
    } else {
        p.u32(0).u32(0).u32(1 + rng() % 10);
    }
    return p.f64(0.5 + (rng() % 100) * 0.001).f64(2.0).f64(10.0).u32(1 + rng() % 3).data();
}

// Answers the manager's asks to one module by a random choice.
struct owner {
    Peer *peer;
    std::mt19937 rng;
    std::mutex mu;
    std::vector<std::pair<clk::time_point, PeerPacket>> later;
    std::atomic<long> accepted{0}, refused{0}, late{0}, silent{0};
};

// GNSS data published while the requests run. The ports lie outside what a
// random request can name (its bytes are 0..3), so their subscriptions hold
// for the whole run.
constexpr uint32_t kSampleLen = 6156; // data id, 6148-byte body, sequence number
constexpr uint32_t kDsmFlagWords = 37;
constexpr uint32_t kDsmPublish = 90;
struct feed_sub {
    uint32_t port, dat_id, divisor;
    const char *dat, *frq;
};
// A BD970 board on platform 1 runs raw at 50 Hz when a port asks for it; gga
// runs at 10 Hz, blh follows its requester (1 Hz here, every sample due).
constexpr feed_sub kFeedSubs[] = {
    {30, 11, 1, "raw", "frq_50hz"}, {31, 11, 5, "raw", "frq_10hz"}, {32, 11, 50, "raw", "frq_1hz"},
    {33, 13, 1, "gga", "frq_10hz"}, {34, 13, 10, "gga", "frq_1hz"}, {35, 15, 1, "blh", "frq_1hz"},
};
constexpr uint32_t kFeedDats[] = {11, 13, 15};

struct data_feed {
    std::mutex mu;
    std::map<uint64_t, int> got;            // (dat id, sequence, port) -> packets that flagged it
    std::map<uint32_t, uint32_t> published; // dat id -> samples sent (sequence 0..n-1)
    std::atomic<long> packets{0}, unknown{0};
    std::atomic<long> rtk_sent{0}, rtk_packets{0};

    static uint64_t key(uint32_t dat, uint32_t seq, uint32_t port)
    {
        return (static_cast<uint64_t>(dat) << 48) | (static_cast<uint64_t>(seq) << 8) | port;
    }
    static Bytes sample(uint32_t dat_id, uint32_t seq)
    {
        // The body starts with the sequence number so that the receiving port
        // can tell samples apart (the dsm packet carries the body only).
        Payload head;
        head.u32(dat_id).u32(seq);
        Bytes b = head.data();
        b.resize(kSampleLen, static_cast<uint8_t>(dat_id));
        std::memcpy(b.data() + kSampleLen - 4, &seq, 4);
        return b;
    }
    // A dsm packet: note every flagged port of the feed.
    void on_dsm(const PeerPacket &p)
    {
        uint32_t dat = p.word(kDsmFlagWords * 4);
        if (dat == 50) {
            ++rtk_packets;
            return;
        }
        if (std::find(std::begin(kFeedDats), std::end(kFeedDats), dat) == std::end(kFeedDats)) {
            return;
        }
        ++packets;
        uint32_t seq = p.word(kDsmFlagWords * 4 + 4);
        std::lock_guard<std::mutex> lock(mu);
        for (uint32_t port = 0; port < kDsmFlagWords; ++port) {
            if (p.word(port * 4) != 0) {
                ++got[key(dat, seq, port)];
            }
        }
    }
    // Counts against what was due: missing, twice, and flagged though not due.
    void check(long *due, long *missing, long *twice, long *stray)
    {
        std::lock_guard<std::mutex> lock(mu);
        std::map<uint64_t, int> left = got;
        for (const feed_sub &f : kFeedSubs) {
            for (uint32_t seq = 0; seq < published[f.dat_id]; ++seq) {
                if (seq % f.divisor != 0) {
                    continue;
                }
                ++*due;
                auto it = left.find(key(f.dat_id, seq, f.port));
                int n = it == left.end() ? 0 : it->second;
                *missing += n == 0 ? 1 : 0;
                *twice += n > 1 ? 1 : 0;
                if (it != left.end()) {
                    left.erase(it);
                }
            }
        }
        for (const auto &[k, n] : left) {
            *stray += n;
        }
    }
};

// Manager CPU time (user + system) in clock ticks.
long cpu_ticks(pid_t pid)
{
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
        if (i == 14) {
            utime = std::stol(field);
        } else if (i == 15) {
            stime = std::stol(field);
            break;
        }
    }
    return utime + stime;
}

// Owners that answer late on purpose, in a manager of its own: each round cgi
// sends a batch of PDOP settings that gnss leaves unanswered until they are
// failed at their deadline; a second batch then takes the freed action
// records. gnss answers every ask of the first batch "refused" and only then
// every ask of the second "accepted". A second-batch request that hears
// "refused" was completed by an answer meant for another request: a wrong
// match. Returns 0 when every second-batch request heard its own answer once.
int late_owner_rounds(int rounds)
{
    constexpr int kBatch = 20;
    MngHarness mng;
    MngOptions opts;
    opts.config = factory_config([](json_t *r) { json_object_set_new(r, "LogLevel", json_string("error")); });
    if (!mng.start(opts)) {
        fprintf(stderr, "late owners: manager did not start\n");
        return 1;
    }
    std::this_thread::sleep_for(1500ms);
    Peer &gnss = mng.peer(VT_MOD_ID_GNSS);
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    uint32_t act = 1;
    long wrong = 0, lost = 0, late_sent = 0;
    auto batch = [&](std::vector<uint32_t> *cgi_acts, std::vector<uint32_t> *gnss_acts) {
        gnss.clear(); // the start-up's own PDOP setting is not one of ours
        for (int i = 0; i < kBatch; ++i) {
            cgi_acts->push_back(act);
            cgi.ask(act++, 25, Payload().u8(static_cast<uint8_t>(5 + i % 10)));
        }
        for (int i = 0; i < kBatch; ++i) {
            if (std::optional<PeerPacket> a = gnss.recv_cmd(44, 3000ms)) {
                gnss_acts->push_back(a->act_id);
            }
        }
    };
    auto answer_of = [&](uint32_t cgi_act, std::chrono::milliseconds within) {
        std::optional<PeerPacket> a =
            cgi.recv_if([cgi_act](const PeerPacket &p) { return p.cmd_id == 105 && p.act_id == cgi_act; }, within);
        return a ? std::optional<uint32_t>(a->word(0)) : std::nullopt;
    };
    for (int r = 0; r < rounds; ++r) {
        std::vector<uint32_t> first_cgi, first_gnss, second_cgi, second_gnss;
        batch(&first_cgi, &first_gnss);
        for (uint32_t a : first_cgi) {
            std::optional<uint32_t> result = answer_of(a, 12000ms);
            if (result != 3u && ++lost <= 5) { // failed at the deadline
                printf("late owners: round %d, first batch, request %u: %s\n", r, a,
                       result ? ("answered " + std::to_string(*result)).c_str() : "no answer");
            }
        }
        batch(&second_cgi, &second_gnss);
        for (uint32_t id : first_gnss) {
            late_sent += gnss.answer(id, 3, Payload().u32(2)) == 0 ? 1 : 0;
        }
        std::this_thread::sleep_for(300ms);
        for (uint32_t id : second_gnss) {
            gnss.answer(id, 3, Payload().u32(1));
        }
        for (uint32_t a : second_cgi) {
            std::optional<uint32_t> result = answer_of(a, 3000ms);
            wrong += result == 2u ? 1 : 0;
            if (!result && ++lost <= 5) {
                printf("late owners: round %d, second batch, request %u: no answer\n", r, a);
            }
        }
    }
    mng.stop();
    printf("late owners: %d rounds, %ld late answers; answers matched to the wrong request: %ld, requests not "
           "answered as due: %ld\n",
           rounds, late_sent, wrong, lost);
    return wrong == 0 && lost == 0 ? 0 : 1;
}
} // namespace

int main()
{
    const char *env = getenv("SOAK_SECONDS");
    const int seconds = env != nullptr ? atoi(env) : 120;

    // The rows the manager registers, straight from its tables.
    std::vector<pick> picks;
    std::map<uint32_t, uint32_t> wait_of_cmd; // owner command -> longest total wait of rows using it
    for (uint32_t t = 0; t < kMngFamilyTableCount; ++t) {
        const req_table &tab = *kMngFamilyTables[t];
        for (uint32_t i = 0; i < tab.count; ++i) {
            const req_row &row = tab.rows[i];
            if (!soakable(row)) {
                continue;
            }
            // A family's own sender, or for the shared set each of its three requesters.
            if (tab.family->requester != 0) {
                picks.push_back({&row, tab.family, tab.family->requester});
            } else {
                for (uint32_t s : {2u, 5u, 6u}) {
                    picks.push_back({&row, tab.family, s});
                }
            }
            if (waits_for_owner(row)) {
                uint32_t &w = wait_of_cmd[row.owner_mod * 1000 + row.owner_cmd];
                w = std::max(w, total_wait_ms(row.wait));
            }
        }
    }
    for (const auto &step : kWorkModeSteps) {
        wait_of_cmd[step[0] * 1000 + step[1]] = 100000;
    }
    if (picks.empty()) {
        fprintf(stderr, "no rows to send\n");
        return 1;
    }

    MngHarness mng;
    MngOptions opts;
    opts.config = factory_config([](json_t *r) {
        json_object_set_new(r, "LogLevel", json_string("error"));
        std::string subs = "[";
        for (const feed_sub &f : kFeedSubs) {
            subs += std::string(subs.size() > 1 ? "," : "") + R"({"Mod": "dsm", "SubModId": )" +
                    std::to_string(f.port) + R"(, "DatType": ")" + f.dat + R"(", "Frequence": ")" + f.frq + "\"}";
        }
        config_set(r, "ModuleList.mng.SubPubTable", subs + "]");
    });
    // Platform 1 with one BD970 board: raw runs at the 50 Hz a port asks for.
    opts.hw = std::string(HW_FILE_SIZE, '\0');
    opts.hw->replace(HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN, "SN10009");
    opts.hw->replace(HW_FILE_CODE_OFF, HW_FILE_CODE_LEN, "1001080000000");
    if (!mng.start(opts)) {
        fprintf(stderr, "manager did not start\n");
        return 1;
    }
    std::this_thread::sleep_for(1500ms); // start-up traffic settles
    // The publish action: its id rides on every subscription ask to a producer.
    uint32_t publish_act = VT_ACT_ID_NONE;
    for (const PeerPacket &p : mng.peer(VT_MOD_ID_GNSS).received()) {
        if (p.cmd_type == VT_CMD_TYPE_ASK && p.cmd_id == 38) {
            publish_act = p.act_id;
        }
    }
    if (publish_act == VT_ACT_ID_NONE) {
        fprintf(stderr, "gnss was never asked for data\n%s", mng.output().c_str());
        return 1;
    }
    data_feed feed;

    std::mutex mu;
    std::map<uint32_t, pending> open; // act_id -> request
    std::atomic<long> wrong_act{0}, doubled{0}, unexpected{0};
    owner owners[7];
    for (uint32_t m = 1; m <= 6; ++m) {
        owners[m].peer = &mng.peer(m);
        owners[m].rng.seed(m * 7919u);
        owners[m].peer->clear();
    }
    // Answers reaching a module: each must match an open request to that module.
    for (uint32_t m = 1; m <= 6; ++m) {
        owner &o = owners[m];
        o.peer->on_packet([&, m](const Peer &, const PeerPacket &p) {
            if (p.cmd_type == VT_CMD_TYPE_ANSWER) {
                std::lock_guard<std::mutex> lock(mu);
                auto it = open.find(p.act_id);
                if (it == open.end() || it->second.to != m) {
                    ++wrong_act;
                } else if (!it->second.answered_ok) {
                    ++unexpected;
                } else if (++it->second.answers > 1) {
                    ++doubled;
                }
                return;
            }
            if (m == VT_MOD_ID_DSM && p.cmd_id == kDsmPublish) {
                feed.on_dsm(p);
                return;
            }
            if (p.act_id == VT_ACT_ID_NONE || p.act_id == publish_act) {
                return; // a notification, or a subscription: the feed's samples answer those
            }
            owner &ow = owners[m];
            std::lock_guard<std::mutex> lock(ow.mu);
            uint32_t wait = wait_of_cmd.count(m * 1000 + p.cmd_id) ? wait_of_cmd[m * 1000 + p.cmd_id] : 8000;
            int choice = static_cast<int>(ow.rng() % 10);
            if (wait > 10000 && choice >= 8) {
                choice = 0; // long waits are answered in time, so the run can end
            }
            auto now = clk::now();
            if (choice < 6) {
                ++ow.accepted;
                ow.later.push_back({now, p});
            } else if (choice < 8) {
                ++ow.refused;
                PeerPacket q = p;
                q.cmd_type = 2; // marks a refusal
                ow.later.push_back({now, q});
            } else if (choice < 9) {
                ++ow.late;
                ow.later.push_back({now + std::chrono::milliseconds(wait + 1500), p});
            } else {
                ++ow.silent;
            }
        });
    }
    std::atomic<bool> stop_owners{false};
    std::thread answerer([&] {
        while (!stop_owners) {
            for (uint32_t m = 1; m <= 6; ++m) {
                owner &ow = owners[m];
                std::vector<PeerPacket> due;
                {
                    std::lock_guard<std::mutex> lock(ow.mu);
                    auto now = clk::now();
                    for (auto it = ow.later.begin(); it != ow.later.end();) {
                        if (it->first <= now) {
                            due.push_back(it->second);
                            it = ow.later.erase(it);
                        } else {
                            ++it;
                        }
                    }
                }
                for (const auto &p : due) {
                    uint32_t result = p.cmd_type == 2 ? 2 : 1;
                    Bytes payload = Payload().u32(result).u32(7).u32(9);
                    ow.peer->answer(p.act_id, p.cmd_id, payload);
                }
            }
            std::this_thread::sleep_for(5ms);
        }
    });

    long pkb_start = private_kb(mng.pid());
    kill(mng.pid(), SIGUSR1);
    std::this_thread::sleep_for(300ms);
    std::string diag_start = mng.output();

    // The producers: raw every 20 ms, positions every 100 ms, rtk every 500 ms.
    std::atomic<bool> stop_feed{false};
    long cpu_start = cpu_ticks(mng.pid());
    auto feed_start = clk::now();
    std::thread publisher([&] {
        uint32_t seq[64] = {};
        auto publish = [&](uint32_t mod, uint32_t cmd, uint32_t dat) {
            if (mng.peer(mod).answer(publish_act, cmd, data_feed::sample(dat, seq[dat])) == 0) {
                std::lock_guard<std::mutex> lock(feed.mu);
                feed.published[dat] = ++seq[dat];
                if (dat == 50) {
                    ++feed.rtk_sent;
                }
            }
        };
        auto next = clk::now();
        for (long tick = 0; !stop_feed; ++tick) {
            publish(VT_MOD_ID_GNSS, 38, 11);
            if (tick % 5 == 0) {
                publish(VT_MOD_ID_GNSS, 38, 13);
                publish(VT_MOD_ID_GNSS, 38, 15);
            }
            if (tick % 25 == 0) {
                publish(VT_MOD_ID_DSM, 89, 50);
            }
            next += 20ms;
            std::this_thread::sleep_until(next);
        }
    });

    std::mt19937 rng(12345);
    uint32_t act = 100000;
    long sent = 0, ring_full = 0, work_mode_sent = 0, chains = 0;
    uint32_t longest_wait = 0;
    auto end = clk::now() + std::chrono::seconds(seconds);
    while (clk::now() < end) {
        const pick &p = picks[rng() % picks.size()];
        Bytes data;
        uint32_t to = p.sender;
        if (p.row->cmd_id == kWorkModeCmd) {
            data = work_mode_request(p.sender, rng);
        } else {
            if (p.family->requester == 0) {
                data = Payload().u32(p.sender).data();
            }
            for (uint32_t i = 0; i < p.row->req_len && i < 64; ++i) {
                data.push_back(static_cast<uint8_t>(rng() % 4));
            }
        }
        bool answered = !p.row->no_answer && p.row->shape != REQ_NOTIFY;
        {
            std::lock_guard<std::mutex> lock(mu);
            bool overlaps = false;
            long chain = 0;
            if (p.row->cmd_id == kWorkModeCmd) {
                // A new switch stops the running one without answering it. Two
                // switches in flight from different modules reach the manager
                // through different rings, in either order: each may be the one
                // stopped.
                for (auto &[id, q] : open) {
                    if (q.cmd_id == kWorkModeCmd && q.answers == 0 && q.answered_ok) {
                        q.superseded = true;
                        overlaps = true;
                    }
                }
                chain = overlaps ? chains : ++chains;
                ++work_mode_sent;
            }
            open[++act] = {to, answered, 0, p.row->cmd_id, overlaps, chain};
        }
        if (mng.peer(p.sender).ask(act, p.row->cmd_id, data) != 0) {
            ++ring_full;
            std::lock_guard<std::mutex> lock(mu);
            open.erase(act);
            std::this_thread::sleep_for(5ms);
            continue;
        }
        ++sent;
        if (waits_for_owner(*p.row)) {
            longest_wait = std::max(longest_wait, total_wait_ms(p.row->wait));
        }
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + rng() % 3000));
    }
    stop_feed = true;
    publisher.join();
    double feed_seconds = std::chrono::duration<double>(clk::now() - feed_start).count();
    std::this_thread::sleep_for(500ms); // the last samples are dispatched
    long cpu_used = cpu_ticks(mng.pid()) - cpu_start;
    // Every wait runs out (plus the late answers), then the books are closed.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min<uint32_t>(longest_wait, 60000) + 3000));
    stop_owners = true;
    answerer.join();

    kill(mng.pid(), SIGUSR1);
    std::this_thread::sleep_for(300ms);
    std::string out = mng.output();
    long pkb_end = private_kb(mng.pid());

    long answered_once = 0, missing = 0, no_answer = 0, superseded = 0, work_mode_answered = 0;
    {
        std::lock_guard<std::mutex> lock(mu);
        std::map<long, long> chain_answers;
        for (const auto &[id, p] : open) {
            if (p.chain != 0) {
                chain_answers[p.chain] += p.answers;
            }
        }
        for (const auto &[chain, n] : chain_answers) {
            if (n == 0 && ++missing <= 5) {
                printf("never answered: every work-mode switch of chain %ld\n", chain);
            }
        }
        for (const auto &[id, p] : open) {
            work_mode_answered += p.cmd_id == kWorkModeCmd && p.answers == 1 ? 1 : 0;
            if (!p.answered_ok) {
                ++no_answer;
            } else if (p.answers == 1) {
                ++answered_once;
            } else if (p.answers == 0 && p.superseded) {
                ++superseded;
            } else if (p.answers == 0) {
                if (++missing <= 5) {
                    printf("never answered: request %u to module %u\n", static_cast<unsigned>(p.cmd_id),
                           static_cast<unsigned>(p.to));
                }
            }
        }
    }
    // The two diagnostic lines: before the traffic and after it.
    std::regex diag(
        "mng diag: actions in use (\\d+), timeouts armed (\\d+), kept requests (\\d+), requests in flight (\\d+)");
    std::vector<std::smatch> lines;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), diag); it != std::sregex_iterator(); ++it) {
        lines.push_back(*it);
    }
    json_error_t jerr;
    json_t *cfg = json_load_file(mng.sandbox().path("/data/app/conf/q19.cfg").c_str(), 0, &jerr);
    bool cfg_ok = cfg != nullptr;
    json_decref(cfg);
    bool running = mng.running();
    // A request that finds no free action is dropped unanswered by design: count those.
    std::string log = mng.sandbox().read_file("/data/app/log/q19.log") + out;
    long shortage = 0;
    for (size_t at = log.find("action_allocate > err"); at != std::string::npos;
         at = log.find("action_allocate > err", at + 1)) {
        ++shortage;
    }
    mng.stop();

    long acc = 0, ref = 0, lat = 0, sil = 0;
    for (uint32_t m = 1; m <= 6; ++m) {
        acc += owners[m].accepted;
        ref += owners[m].refused;
        lat += owners[m].late;
        sil += owners[m].silent;
    }
    printf("soak %d s over %zu (row, sender) pairs: %ld requests sent (%ld refused by a full ring)\n", seconds,
           picks.size(), sent, ring_full);
    printf("owners: %ld accepted, %ld refused, %ld answered late, %ld never answered\n", acc, ref, lat, sil);
    printf("answered exactly once: %ld, never answered though due: %ld, answered twice: %ld\n", answered_once, missing,
           doubled.load());
    printf(
        "not to be answered: %ld, answered anyway: %ld, answers with an unknown act_id or to the wrong module: %ld\n",
        no_answer, unexpected.load(), wrong_act.load());
    printf("work-mode switches: %ld requested, %ld answered once, %ld stopped unanswered by another request\n",
           work_mode_sent, work_mode_answered, superseded);
    bool diag_ok = lines.size() >= 2;
    if (diag_ok) {
        auto num = [](const std::ssub_match &m) { return std::stol(m.str()); };
        printf(
            "manager before: actions %s, timeouts %s, kept %s, in flight %s; after: actions %s, timeouts %s, kept %s, "
            "in flight %s\n",
            lines.front()[1].str().c_str(), lines.front()[2].str().c_str(), lines.front()[3].str().c_str(),
            lines.front()[4].str().c_str(), lines.back()[1].str().c_str(), lines.back()[2].str().c_str(),
            lines.back()[3].str().c_str(), lines.back()[4].str().c_str());
        // Every request's action and kept slot ended; the long-lived actions
        // (start-up ones may end meanwhile) are no more than before.
        diag_ok = num(lines.back()[4]) == 0 && num(lines.back()[3]) == 0 &&
                  num(lines.back()[1]) <= num(lines.front()[1]) && num(lines.back()[2]) <= num(lines.front()[2]);
    } else {
        printf("manager diagnostics lines missing\n");
    }
    long due = 0, lost = 0, twice = 0, stray = 0, samples = 0;
    feed.check(&due, &lost, &twice, &stray);
    for (const auto &[dat, n] : feed.published) {
        samples += n;
    }
    printf("data: %ld samples published in %.1f s (%.0f/s), %ld dsm packets (%.0f/s); port deliveries due %ld, "
           "missing %ld, twice %ld, not due %ld; rtk %ld published, %ld dsm packets\n",
           samples, feed_seconds, samples / feed_seconds, feed.packets.load(), feed.packets / feed_seconds, due, lost,
           twice, stray, feed.rtk_sent.load(), feed.rtk_packets.load());
    printf("manager CPU during the run: %.1f %% of one core (%.1f us per published sample, requests included)\n",
           100.0 * cpu_used / sysconf(_SC_CLK_TCK) / feed_seconds,
           samples > 0 ? 1e6 * cpu_used / sysconf(_SC_CLK_TCK) / samples : 0.0);
    printf("requests dropped for want of a free action: %ld\n", shortage);
    printf("private memory: %ld kB at the start, %ld kB at the end\n", pkb_start, pkb_end);
    printf("configuration file valid: %s; manager running at the end: %s\n", cfg_ok ? "yes" : "no",
           running ? "yes" : "no");
    (void)diag_start;
    bool ok = missing == shortage && doubled == 0 && unexpected == 0 && wrong_act == 0 && diag_ok && cfg_ok &&
              running && pkb_end <= pkb_start + 256 && due > 0 && lost == 0 && twice == 0 && stray == 0 &&
              feed.rtk_packets > 0;
    if (!ok) {
        // What the manager logged as errors, by text (time stamps cut), most frequent first.
        std::map<std::string, long> errors;
        std::istringstream lines_in(log);
        for (std::string line; std::getline(lines_in, line);) {
            if (line.find("ERROR") != std::string::npos) {
                size_t cut = line.find(" : ");
                ++errors[cut == std::string::npos ? line : line.substr(cut + 3)];
            }
        }
        std::vector<std::pair<long, std::string>> by_count;
        for (const auto &[text, n] : errors) {
            by_count.emplace_back(n, text);
        }
        // The rare lines first (where a lost request shows), then the most frequent.
        std::sort(by_count.begin(), by_count.end());
        for (size_t i = 0; i < by_count.size() && i < 40; ++i) {
            printf("  logged %ld x: %s\n", by_count[i].first, by_count[i].second.c_str());
        }
        for (size_t i = by_count.size() > 40 ? std::max<size_t>(by_count.size() - 5, 40) : by_count.size();
             i < by_count.size(); ++i) {
            printf("  logged %ld x: %s\n", by_count[i].first, by_count[i].second.c_str());
        }
    }
    const char *late_env = getenv("SOAK_LATE_ROUNDS");
    ok = late_owner_rounds(late_env != nullptr ? atoi(late_env) : 3) == 0 && ok;
    printf("%s\n", ok ? "SOAK PASSED" : "SOAK FAILED");
    return ok ? 0 : 1;
}
