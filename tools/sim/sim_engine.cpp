/*
 * Builds the simulated modules and runs them. drive() picks one module object per id (a silent one
 * when the scenario says so, else the module's factory, else a fallback with no rows) and hooks it
 * to its peer's packet callback. start() launches a thread that ticks every module every 5 ms and
 * prints their summaries once a second. The packet callback and the report thread both hold the
 * engine mutex while calling into modules, so module state and the port and published counts are
 * touched under that one lock; the copying accessors take it too. stop() ends the thread and
 * detaches the shared data area if drive() attached it.
 */
#include <cstring>
#include <sstream>

#include "conf/conf_subpub.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_share_data.h"
#include "tools/sim/sim.h"

namespace
{
using Factory = std::unique_ptr<SimModule> (*)(SimEngine &, Peer &, uint32_t);
// Indexed by module id; a null entry, or an id past the table, makes drive() fall back to
// CgiModule.
constexpr Factory kFactories[VT_MOD_NUM] = {
    nullptr, sim_make_gnss, sim_make_dsm, sim_make_misc, sim_make_file, sim_make_ui, nullptr,
};

// A module the scenario silences: it holds its rings and does nothing.
class SilentModule : public SimModule
{
  public:
    using SimModule::SimModule;
    // Drops every packet, so an ask to a silenced module gets no answer at all, not even result 0.
    void on_packet(const PeerPacket &) override {}
};

// cgi has nothing of its own to report: it answers what it is asked.
class CgiModule : public SimModule
{
  public:
    using SimModule::SimModule;
    // An empty table: through sim_run_rows every ask is answered with result 1 (result 0 when
    // refused) and every other packet is dropped.
    void on_packet(const PeerPacket &p) override { sim_run_rows(*this, std::span<const SimRow<CgiModule>>(), p); }
};

// The report thread's loop period; any tick-driven event (a sample, a link change, a report) can
// be up to this late.
constexpr auto kTick = std::chrono::milliseconds(5);

// Packets that flow all the time: left out of the packet printing.
struct Streamed {
    uint32_t mod;
    bool from_module;
    uint32_t cmd_type;
    uint32_t cmd_id;
};
// A packet is hidden only when module, direction, command type and command id all match an entry;
// e.g. dsm's own ask 255 is hidden, while an ask 255 from the manager to dsm would still print.
constexpr Streamed kStreamed[] = {
    {VT_MOD_ID_GNSS, true, VT_CMD_TYPE_ANSWER, 38}, {VT_MOD_ID_DSM, true, VT_CMD_TYPE_ANSWER, 89},
    {VT_MOD_ID_MISC, true, VT_CMD_TYPE_ANSWER, 78}, {VT_MOD_ID_DSM, true, VT_CMD_TYPE_ASK, 255},
    {VT_MOD_ID_DSM, false, VT_CMD_TYPE_ASK, 90},    {VT_MOD_ID_MISC, false, VT_CMD_TYPE_ASK, 79},
    {VT_MOD_ID_FILE, false, VT_CMD_TYPE_ASK, 32},
};
} // namespace

// A linear scan of the scenario's (module, command) pairs; a pair listed twice changes nothing.
bool SimModule::refused(uint32_t cmd_id) const
{
    for (const auto &[mod, cmd] : engine_.scenario().refused) {
        if (mod == id() && cmd == cmd_id) {
            return true;
        }
    }
    return false;
}

// The answer carries the ask's act id so the manager can match it to its action; a failed send is
// only noted, never retried.
void SimModule::answer_now(const PeerPacket &ask, uint32_t answer_id, const Bytes &payload)
{
    if (send(VT_CMD_TYPE_ANSWER, ask.act_id, answer_id, payload) != 0) {
        note("answer " + std::to_string(answer_id) + " not sent: ring full");
    }
}

// The packet is rebuilt only for printing, and it is printed whatever the peer returned, so a
// printed packet may not have reached the ring.
int SimModule::send(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, const Bytes &payload)
{
    int rc = peer_.send(cmd_type, act_id, cmd_id, payload);
    PeerPacket p;
    p.cmd_type = cmd_type;
    p.act_id = act_id;
    p.cmd_id = cmd_id;
    p.cmd_len = static_cast<uint32_t>(payload.size());
    p.data = payload;
    engine_.print_packet(id(), true, p);
    return rc;
}

// The name prefix is looked up by the peer's module id, not by id_.
void SimModule::note(const std::string &line) const
{
    engine_.print(std::string(s_app_names[peer_.mod_id()].name) + ": " + line);
}

const SimScenario &SimModule::scenario() const
{
    return engine_.scenario();
}

double SimModule::since_start_s(Clock::time_point now) const
{
    return std::chrono::duration<double>(now - engine_.started()).count();
}

SimEngine::SimEngine(SimScenario scenario, Print print) : scenario_(std::move(scenario)), print_(std::move(print)) {}

SimEngine::~SimEngine()
{
    stop();
}

// The shared area is attached at most once, and share_attached_ records only whether this engine
// attached it, so stop() detaches only an area it attached itself.
void SimEngine::drive(uint32_t id, Peer &peer)
{
    // The modem and the port module write their status blocks in the shared
    // data area, as the real modules do, from their first command on.
    if (share_data_area_attached() == 0) {
        share_attached_ = share_data_area_init() == 0;
    }
    std::unique_ptr<SimModule> m;
    // Silence is checked before the factories, so it overrides a module's own simulator.
    if (id >= 1 && id <= VT_MOD_ID_MAX && scenario_.silent[id]) {
        m = std::make_unique<SilentModule>(*this, peer, id);
    } else if (id >= 1 && id < VT_MOD_NUM && kFactories[id] != nullptr) {
        m = kFactories[id](*this, peer, id);
    } else {
        m = std::make_unique<CgiModule>(*this, peer, id);
    }
    // The raw pointer stays valid for the callback because modules_ owns the module for the
    // engine's lifetime; the push takes the lock because the report thread may be iterating
    // modules_.
    SimModule *raw = m.get();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        modules_.push_back(std::move(m));
    }
    // Runs on the peer's reader thread; after stop() packets are still printed but no longer reach
    // the module.
    peer.on_packet([this, raw](const Peer &, const PeerPacket &p) {
        std::lock_guard<std::mutex> lock(mutex_);
        print_packet(raw->id(), false, p);
        if (!stop_) {
            raw->on_packet(p);
        }
    });
}

// Relies on the map's (minor, data id) order, so all data ids of one minor are adjacent under one
// head; e.g. windows {(3,gga):10, (3,raw):50} give "dsm: port 3: gga 10 raw 50". Ports with an
// empty window are skipped.
std::string SimEngine::window_summary(uint32_t mod, const std::string &label)
{
    std::string out;
    uint32_t last_minor = ~0u;
    for (auto &[key, st] : ports_[mod]) {
        if (st.window == 0) {
            continue;
        }
        if (key.first != last_minor) {
            out += std::string(out.empty() ? "" : "\n") + label + " " + std::to_string(key.first) + ":";
            last_minor = key.first;
        }
        out += " " + sim_dat_name(key.second) + " " + std::to_string(st.window);
        st.window = 0;
    }
    return out;
}

// A second start() while running does nothing; started_ is reset here, so since_start_s counts
// from start, not from construction.
void SimEngine::start()
{
    if (thread_.joinable()) {
        return;
    }
    started_ = Clock::now();
    stop_ = false;
    thread_ = std::thread(&SimEngine::run, this);
}

// stop_ is set before joining, which ends the loop within a tick and stops the callback feeding
// modules; a second call finds nothing to join or detach.
void SimEngine::stop()
{
    stop_ = true;
    if (thread_.joinable()) {
        thread_.join();
    }
    if (share_attached_) {
        share_data_area_detach();
        share_attached_ = false;
    }
}

void SimEngine::print(const std::string &line) const
{
    if (print_) {
        // A line without a trailing newline gets one.
        print_(line.back() == '\n' ? line : line + "\n");
    }
}

void SimEngine::print_packet(uint32_t mod, bool from_module, const PeerPacket &p) const
{
    if (!print_packets_) {
        return;
    }
    const std::string name = s_app_names[mod].name;
    for (const Streamed &s : kStreamed) {
        if (s.mod == mod && s.from_module == from_module && s.cmd_type == p.cmd_type && s.cmd_id == p.cmd_id) {
            return;
        }
    }
    // The prefix reads "gnss -> mng:" for a module's packet and "mng -> gnss:" for the manager's.
    print(peer_format_packet(from_module ? name + " -> mng:" : "mng -> " + name + ":", p));
}

// next_summary advances by exactly one second rather than from now, keeping a fixed cadence; the
// sleep is outside the lock so packet callbacks can run between ticks.
void SimEngine::run()
{
    Clock::time_point next_summary = Clock::now() + std::chrono::seconds(1);
    while (!stop_) {
        Clock::time_point now = Clock::now();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (auto &m : modules_) {
                m->tick(now);
            }
            if (now >= next_summary) {
                next_summary += std::chrono::seconds(1);
                for (auto &m : modules_) {
                    std::string s = m->summary();
                    if (!s.empty()) {
                        print(s);
                    }
                }
            }
        }
        std::this_thread::sleep_for(kTick);
    }
}

// A copy taken under the lock; a module with no counts gets an empty entry inserted and returned.
std::map<SimPortKey, SimPortStats> SimEngine::port_stats(uint32_t mod)
{
    std::lock_guard<std::mutex> lock(mutex_);
    return ports_[mod];
}

std::map<uint32_t, uint32_t> SimEngine::published()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return published_;
}

std::string SimEngine::state(uint32_t mod)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto &m : modules_) {
        if (m->id() == mod) {
            return m->state();
        }
    }
    return {};
}

// The first sample only sets last_seq. E.g. seqs 0,1,2,4: step 1 is set, kept, then step 2 differs
// so gaps becomes 1 and step becomes 2; a following 5 counts another gap. The unsigned subtraction
// still gives the step across a wrap. The caller holds the lock.
void SimEngine::count_port(uint32_t mod, uint32_t minor, uint32_t dat_id, uint32_t seq)
{
    SimPortStats &s = ports_[mod][{minor, dat_id}];
    if (s.count > 0) {
        uint32_t step = seq - s.last_seq;
        if (s.step != 0 && step != s.step) {
            ++s.gaps;
        }
        s.step = step;
    }
    s.last_seq = seq;
    ++s.count;
    ++s.window;
}

std::string sim_dat_name(uint32_t dat_id)
{
    const char *name = conf_dat_type_name(dat_id);
    return name != nullptr ? name : "dat" + std::to_string(dat_id);
}

// The layout read: flag_count flag words, the data id word, then a 6148-byte body ending in the
// sequence. E.g. dsm with 37 flags: id at byte 148, body at 152, sequence at 6296. Each nonzero
// flag counts its minor once.
void sim_count_dispatch(SimEngine &engine, uint32_t mod, uint32_t flag_count, const PeerPacket &p)
{
    const size_t body = (size_t{flag_count} + 1) * 4;
    constexpr size_t kBodyLen = 6148;
    const uint32_t dat_id = p.word(size_t{flag_count} * 4);
    // The simulated producers end every body with the sample's sequence number.
    const uint32_t seq = p.word(body + kBodyLen - 4);
    for (uint32_t minor = 0; minor < flag_count; ++minor) {
        if (p.word(size_t{minor} * 4) != 0) {
            engine.count_port(mod, minor, dat_id, seq);
        }
    }
}
