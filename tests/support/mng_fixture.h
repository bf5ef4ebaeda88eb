// Integration fixture: runs a manager binary in a throw-away sandbox root with
// simulated peers on its rings, and stops it and removes every segment at the
// end. MngHarness does the work; MngFixture wraps it for TEST_F.
//
//   class WebSettings : public MngFixture {};
//   TEST_F(WebSettings, PdopMask) {
//       mng.peer(1).respond(PeerRule::result(44, 7, 1));
//       mng.peer(6).ask(1, 25, Payload().u8(12));
//       auto a = mng.peer(6).recv_cmd(105, 500ms); ...
//   }
#pragma once
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/sandbox.h"
#include "tools/peer/peer.h"
#include "tools/sim/sim.h"

struct MngOptions {
    // The manager program; a missing one skips the test.
    std::string binary = std::string(MNG_BIN_DIR) + "/mng";
    std::vector<std::string> args;
    // Contents of the configuration "/data/app/conf/q19.cfg" and the hardware
    // description "/update/hw/sys"; unset means the factory files etc/default.cfg
    // and etc/hw/platform1.sys of the source tree, when they exist.
    std::optional<std::string> config;
    std::optional<std::string> hw;
    // More files: {absolute system path, contents}.
    std::vector<std::pair<std::string, std::string>> files;
    // Recording scripts at absolute system paths (e.g. "/data/app/scripts/web.sh").
    std::vector<std::string> scripts;
    // Modules attached as peers before the manager starts (more attach on
    // first use of MngHarness::peer).
    std::vector<uint32_t> peers = {1, 2, 3, 4, 5, 6};
    // When set, the module simulators (tools/sim/) drive those peers with
    // this scenario, started just before the manager; unset, the peers answer
    // only the rules a test gives them. The peers record every packet either way.
    std::optional<SimScenario> sim;
    // Wait until the manager has attached its rings.
    bool wait_attached = true;
    std::chrono::milliseconds start_timeout{5000};
    // Time between SIGTERM and SIGKILL at stop.
    std::chrono::milliseconds stop_grace{2000};
};

class MngHarness
{
  public:
    MngHarness();
    ~MngHarness();
    MngHarness(const MngHarness &) = delete;
    MngHarness &operator=(const MngHarness &) = delete;

    // Writes the files, attaches the peers and starts the manager with
    // MNG_ROOT and the stub PATH, standard output and error going to
    // output_path(). True when it runs; otherwise the test is skipped (no
    // binary) or has a fatal failure. Call from SetUp or a test body.
    bool start(const MngOptions &opts = {});
    // SIGTERM, SIGKILL after the grace, then detach every peer. Idempotent.
    void stop();
    // Stops the manager alone; the peers stay attached and what the rings
    // hold stays there (restart() then starts it again).
    void stop_manager();
    // Stops the manager alone and starts it again on the files it left; the
    // peers and simulators stay, as the other modules do on a receiver.
    // Its output goes on in output() (one file per run).
    bool restart();

    bool running() { return proc_.running(); }
    // Exit status (128 + signal when killed) once the manager ended within
    // `timeout`; nullopt while it still runs.
    std::optional<int> wait_exit(std::chrono::milliseconds timeout) { return proc_.wait_exit(timeout); }

    Sandbox &sandbox() { return sb_; }
    const std::string &root() const { return sb_.root(); }
    pid_t pid() const { return proc_.pid(); }
    // The peer of module 1..6, attached on first use.
    Peer &peer(uint32_t mod_id);
    // The simulators (MngOptions::sim), nullptr without them.
    SimEngine *sim() { return sim_.get(); }
    std::string sim_output_path() const { return sb_.root() + "/.run/sim.out"; }

    std::string output_path() const { return sb_.root() + "/.run/mng.out"; }
    std::string output() const;

  private:
    Sandbox sb_;
    std::unique_ptr<SimEngine> sim_; // declared before the peers: they go first
    std::unique_ptr<Peer> peers_[7];
    bool launch();

    ChildProcess proc_;
    MngOptions opts_;
    int runs_ = 0;
};

class MngFixture : public ::testing::Test
{
  protected:
    // Override to change what SetUp starts.
    virtual MngOptions options() const { return {}; }
    void SetUp() override { mng.start(options()); }
    void TearDown() override;

    MngHarness mng;
};

// System V segments as the kernel lists them (what `ipcs -m -p` shows).
struct ShmSegment {
    long long key;
    int shmid;
    size_t size;
    pid_t cpid;
    unsigned long nattch;
};
std::vector<ShmSegment> shm_segments();
