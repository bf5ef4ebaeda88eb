// Module simulators that behave: each of the six modules as a table of state
// and reactions on top of a Peer. A row says what one manager command does to
// the module's state and what is answered; a module's tick says what it
// reports by itself and when (gnss samples at the subscribed rates, the
// modem's dial moving on, dsm's status every second). Faults come from a
// scenario (data, see sim_scenario.h), never from code.
//
//   SimEngine sim(scenario, print);
//   sim.drive(1, gnss_peer); sim.drive(2, dsm_peer); ...
//   sim.start();                                     // the report thread
//
// The peers keep recording what the manager sends, so a test can both let the
// simulators answer and wait for a packet itself.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "tools/peer/peer.h"
#include "tools/sim/sim_scenario.h"

class SimEngine;

// What a row answers: a payload under its answer id, or nothing.
using SimReply = std::optional<Bytes>;

// One simulated module. Rows and state live in the subclasses (one file per
// module); the base routes packets through the rows and gives the helpers.
class SimModule
{
  public:
    using Clock = std::chrono::steady_clock;
    SimModule(SimEngine &engine, Peer &peer, uint32_t id) : engine_(engine), peer_(peer), id_(id) {}
    virtual ~SimModule() = default;

    uint32_t id() const { return id_; }
    // A packet from the manager (reader thread, engine lock held).
    virtual void on_packet(const PeerPacket &p) = 0;
    // Called every few milliseconds (report thread, engine lock held).
    virtual void tick(Clock::time_point) {}
    // Lines for the once-a-second summary (one per port that got data), "" for none.
    virtual std::string summary() { return {}; }
    // State words for tests and people ("modem=1 radio=0 ...").
    virtual std::string state() { return {}; }

    // True when the scenario refuses command `cmd_id` of this module.
    bool refused(uint32_t cmd_id) const;
    // Answers `ask` (same act_id) with `answer_id`, noting a full ring.
    void answer_now(const PeerPacket &ask, uint32_t answer_id, const Bytes &payload);

  protected:
    // Sends on this module's ring to the manager.
    int send(uint32_t cmd_type, uint32_t act_id, uint32_t cmd_id, const Bytes &payload);
    void note(const std::string &line) const;
    const SimScenario &scenario() const;
    double since_start_s(Clock::time_point now) const;

    SimEngine &engine_;
    Peer &peer_;
    uint32_t id_;
};

// A row of a module's table. `react` changes the state and returns the
// answer's payload (nullptr: no state, answer result 1; a reply of nullopt:
// no answer). `answer_id` kSame answers with the ask's own command id.
template <class M> struct SimRow {
    static constexpr uint32_t kSame = PeerRule::kAskCmdId;
    uint32_t cmd_id;
    const char *what;
    uint32_t answer_id = kSame;
    SimReply (M::*react)(const PeerPacket &) = nullptr;
};

// Runs `p` through `rows` for module `m`: a refused command (scenario) is
// answered with result 0 and changes nothing; a command without a row is
// answered with result 1 when it is an ask, so that the manager's actions
// never wait on a command no simulator models.
template <class M> void sim_run_rows(M &m, std::span<const SimRow<M>> rows, const PeerPacket &p);
template <class M, size_t N> void sim_run_rows(M &m, const SimRow<M> (&rows)[N], const PeerPacket &p)
{
    sim_run_rows(m, std::span<const SimRow<M>>(rows), p);
}

// Per-port accounting of the data a module receives from the manager's
// dispatch (dsm 90, misc 79, file 32): per (minor, data id) the count and
// whether each sample followed the last by the expected sequence step.
struct SimPortStats {
    uint32_t count = 0;
    uint32_t last_seq = 0;
    uint32_t step = 0;   // sequence step between the last two samples
    uint32_t gaps = 0;   // times the step changed after it was first seen
    uint32_t window = 0; // count since the last summary
};
using SimPortKey = std::pair<uint32_t, uint32_t>; // minor, data id

class SimEngine
{
  public:
    using Print = std::function<void(const std::string &)>;
    using Clock = std::chrono::steady_clock;

    explicit SimEngine(SimScenario scenario = {}, Print print = {});
    ~SimEngine();
    SimEngine(const SimEngine &) = delete;
    SimEngine &operator=(const SimEngine &) = delete;

    // Drives module `mod_id` through `peer`, attached or about to attach as
    // that module (before traffic starts); the peer must outlive the engine
    // or the engine must be stopped first. A module silent by the scenario
    // holds its rings and does nothing.
    void drive(uint32_t mod_id, Peer &peer);
    // Starts the report thread; stop() ends it (idempotent).
    void start();
    void stop();

    // Prints every command packet in both directions, the data streams
    // (samples, dispatched data) and the periodic status reports left out.
    void print_packets(bool on) { print_packets_ = on; }
    void print_packet(uint32_t mod, bool from_module, const PeerPacket &p) const;

    const SimScenario &scenario() const { return scenario_; }
    Clock::time_point started() const { return started_; }
    void print(const std::string &line) const;

    // What module `mod` (2 dsm, 3 misc, 4 file) received per port, a copy.
    std::map<SimPortKey, SimPortStats> port_stats(uint32_t mod);
    // Samples gnss has published per data id.
    std::map<uint32_t, uint32_t> published();
    // State words of one module for tests and people ("modem=1 radio=0 ...").
    std::string state(uint32_t mod);
    // Counts a sample received by module `mod` (called by the module tables).
    void count_port(uint32_t mod, uint32_t minor, uint32_t dat_id, uint32_t seq);
    void count_published(uint32_t dat_id) { ++published_[dat_id]; }
    // The port counts of module `mod`; only with lock() held (module code).
    std::map<SimPortKey, SimPortStats> &ports_of(uint32_t mod) { return ports_[mod]; }
    // One line per port of module `mod` that received data since the last
    // call ("dsm: port 3: gga 10 raw 50"), the window counts then cleared;
    // only with lock() held (module code).
    std::string window_summary(uint32_t mod, const std::string &label);

    std::mutex &lock() { return mutex_; }

  private:
    void run();

    SimScenario scenario_;
    Print print_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<SimModule>> modules_;
    std::map<uint32_t, std::map<SimPortKey, SimPortStats>> ports_;
    std::map<uint32_t, uint32_t> published_;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    Clock::time_point started_ = Clock::now();
    bool share_attached_ = false;
    bool print_packets_ = false;
};

// The module simulators, one factory per module id (sim_<module>.cpp).
std::unique_ptr<SimModule> sim_make_gnss(SimEngine &, Peer &, uint32_t id);
std::unique_ptr<SimModule> sim_make_dsm(SimEngine &, Peer &, uint32_t id);
std::unique_ptr<SimModule> sim_make_misc(SimEngine &, Peer &, uint32_t id);
std::unique_ptr<SimModule> sim_make_file(SimEngine &, Peer &, uint32_t id);
std::unique_ptr<SimModule> sim_make_ui(SimEngine &, Peer &, uint32_t id);

// The configuration's name of a data id ("gga"), or "dat<id>" for one without a name.
std::string sim_dat_name(uint32_t dat_id);

// Reads the samples of one dispatch packet (dsm 90 / misc 79: 37 flags; file
// 32: 9 flags) and counts each flagged minor. Used by dsm, misc and file.
void sim_count_dispatch(SimEngine &engine, uint32_t mod, uint32_t flag_count, const PeerPacket &p);

template <class M> void sim_run_rows(M &m, std::span<const SimRow<M>> rows, const PeerPacket &p)
{
    const bool ask = p.cmd_type == VT_CMD_TYPE_ASK && p.act_id != VT_ACT_ID_NONE;
    const SimRow<M> *row = nullptr;
    for (const SimRow<M> &r : rows) {
        if (r.cmd_id == p.cmd_id) {
            row = &r;
            break;
        }
    }
    const uint32_t answer_id = row != nullptr && row->answer_id != SimRow<M>::kSame ? row->answer_id : p.cmd_id;
    if (m.refused(p.cmd_id)) {
        if (ask) {
            m.answer_now(p, answer_id, payload_result(0));
        }
        return;
    }
    SimReply reply = payload_result(1);
    if (row != nullptr && row->react != nullptr) {
        reply = (m.*(row->react))(p);
    }
    if (ask && reply) {
        m.answer_now(p, answer_id, *reply);
    }
}
