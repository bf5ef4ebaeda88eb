/*
 * Runs a manager binary inside a sandbox for integration tests. start() writes the factory files,
 * then the option overrides and scripts, attaches the listed peers and optionally starts the
 * simulators, and launch() then starts the process. launch() treats the manager as up once the
 * attach count of cgi's ring rises above its value before the launch. Each restart() bumps runs_,
 * giving every run its own output file, and output() concatenates them all in order. TearDown
 * stops everything and, on failure, prints the tails of the manager and simulator outputs.
 */
#include "tests/support/mng_fixture.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "framework/vt_module_ids.h"
#include "tools/peer/rings.h"

namespace
{
using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// Factory files installed into every root, as scripts/run does.
struct FactoryFile {
    const char *source; // relative to the source tree
    const char *target; // absolute system path
};
// Written before the option overrides, so config, hw and files from MngOptions replace these.
constexpr FactoryFile kFactoryFiles[] = {
    {"etc/default.cfg", "/data/app/conf/q19.cfg"},
    {"etc/default.cfg", "/data/app/conf/default.cfg"},
    {"etc/hw/platform1.sys", "/update/hw/sys"},
    {"etc/zlog.conf", "/data/app/conf/zlog.conf"},
    {"etc/AntennaInfo.xml", "/data/app/conf/AntennaInfo.xml"},
    {"etc/lighttpd.conf", "/data/web/config/lighttpd.conf"},
    {"etc/radio_channel.cfg", "/data/app/conf/radio_channel.cfg"},
    {"etc/radio_channel.cfg", "/data/app/conf/radio_channel.back"},
};

std::optional<std::string> read_source_file(const char *rel)
{
    // Returns nullopt when the file cannot be opened; start() then skips that factory file.
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/" + rel, std::ios::binary);
    if (!f) {
        return std::nullopt;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// void helpers so that gtest's skip/fail macros can return from them.
void skip_missing(const std::string &binary)
{
    GTEST_SKIP() << binary << " is not built yet: integration tests against the manager skip until it exists";
}

void fail_start(const std::string &msg, const std::string &output)
{
    GTEST_FAIL() << msg << "\n---- manager output ----\n" << output;
}

} // namespace

MngHarness::MngHarness()
{
    // Activated in the constructor, so the sandbox root exists before start() and before any
    // peer() call.
    sb_.activate();
}

MngHarness::~MngHarness()
{
    stop();
}

bool MngHarness::start(const MngOptions &opts)
{
    opts_ = opts;
    // A binary that is missing or not executable skips the test instead of failing it.
    if (access(opts.binary.c_str(), X_OK) != 0) {
        skip_missing(opts.binary);
        return false;
    }
    for (const FactoryFile &f : kFactoryFiles) {
        if (std::optional<std::string> text = read_source_file(f.source)) {
            sb_.write_file(f.target, *text);
        }
    }
    if (opts.config) {
        sb_.write_file("/data/app/conf/q19.cfg", *opts.config);
    }
    if (opts.hw) {
        sb_.write_file("/update/hw/sys", *opts.hw);
    }
    for (const auto &[path, text] : opts.files) {
        sb_.write_file(path, text);
    }
    for (const auto &path : opts.scripts) {
        sb_.add_root_script(path);
    }
    for (uint32_t id : opts.peers) {
        // peer() attaches on first use; attached() then reports whether that attach worked.
        if (!peer(id).attached()) {
            fail_start("cannot attach the peer of module " + std::to_string(id), "");
            return false;
        }
    }
    // The .run directory must exist before the simulator output file and the manager output paths
    // are opened.
    std::filesystem::create_directories(sb_.root() + "/.run");
    if (opts.sim) {
        // The stream and the mutex are shared_ptrs so that the callback's copies keep them alive.
        // The lock keeps lines from concurrent callers from interleaving.
        auto out = std::make_shared<std::ofstream>(sim_output_path());
        auto mutex = std::make_shared<std::mutex>();
        sim_ = std::make_unique<SimEngine>(*opts.sim, [out, mutex](const std::string &line) {
            std::lock_guard<std::mutex> lock(*mutex);
            *out << line << std::flush;
        });
        for (uint32_t id : opts.peers) {
            sim_->drive(id, peer(id));
        }
        // The simulators run before launch(), so the peers already answer when the manager first
        // asks.
        sim_->start();
    }

    return launch();
}

void MngHarness::stop_manager()
{
    proc_.stop(opts_.stop_grace);
}

bool MngHarness::restart()
{
    stop_manager();
    ++runs_;
    return launch();
}

bool MngHarness::launch()
{
    const MngOptions &opts = opts_;
    // The manager's attach is seen as one more attach of cgi's to-module ring.
    unsigned long attaches_before = peer_ring_state(sb_.root(), VT_MOD_ID_CGI, false).nattch;

    std::vector<std::string> argv = {opts.binary};
    argv.insert(argv.end(), opts.args.begin(), opts.args.end());
    // Run 0 writes mng.out and run 2 writes mng.out.2, which are the names that output() reads
    // back.
    std::string out = output_path() + (runs_ > 0 ? "." + std::to_string(runs_) : "");
    std::string err = proc_.start(launched(argv), sandbox_env(sb_.root(), sb_.stub_dir()), sb_.root(), out);
    if (!err.empty()) {
        fail_start(err, "");
        return false;
    }

    if (!opts.wait_attached) {
        return true;
    }
    Clock::time_point deadline = Clock::now() + opts.start_timeout;
    while (peer_ring_state(sb_.root(), VT_MOD_ID_CGI, false).nattch <= attaches_before) {
        // A manager that exits during the wait fails at once with its exit status instead of
        // waiting for the deadline.
        if (!running()) {
            fail_start(opts.binary + " ended before attaching its rings, status " +
                           std::to_string(proc_.wait_exit(milliseconds(0)).value_or(-1)),
                       output());
            return false;
        }
        if (Clock::now() > deadline) {
            fail_start(opts.binary + " did not attach its rings within " + std::to_string(opts.start_timeout.count()) +
                           " ms",
                       output());
            return false;
        }
        std::this_thread::sleep_for(milliseconds(5));
    }
    return true;
}

void MngHarness::stop()
{
    // The manager stops first, then the simulators stop before the peers they drive are detached,
    // and the engine is destroyed last.
    proc_.stop(opts_.stop_grace);
    if (sim_) {
        sim_->stop();
    }
    for (std::unique_ptr<Peer> &p : peers_) {
        p.reset();
    }
    sim_.reset();
}

Peer &MngHarness::peer(uint32_t mod_id)
{
    // An out-of-range id records a failure and falls back to the CGI peer so that a reference can
    // still be returned.
    if (mod_id < 1 || mod_id > VT_MOD_ID_MAX) {
        ADD_FAILURE() << "no peer for module id " << mod_id;
        mod_id = VT_MOD_ID_CGI;
    }
    if (!peers_[mod_id]) {
        peers_[mod_id] = std::make_unique<Peer>();
        // An attach failure is recorded, but the unattached Peer is kept and returned, so later
        // calls do not retry the attach.
        if (peers_[mod_id]->attach(mod_id, sb_.root()) != 0) {
            ADD_FAILURE() << "cannot attach as module " << mod_id << " under " << sb_.root();
        }
    }
    return *peers_[mod_id];
}

std::string MngHarness::output() const
{
    std::stringstream ss;
    // Concatenates runs 0 through runs_, in order.
    for (int run = 0; run <= runs_; ++run) {
        std::ifstream f(output_path() + (run > 0 ? "." + std::to_string(run) : ""), std::ios::binary);
        ss << f.rdbuf();
    }
    return ss.str();
}

void MngFixture::TearDown()
{
    mng.stop();
    // Output is printed only for failed tests in which the manager was started; each dump is cut
    // to its last 4096 bytes.
    if (HasFailure() && mng.pid() > 0) {
        std::string out = mng.output();
        if (out.size() > 4096) {
            out = "...\n" + out.substr(out.size() - 4096);
        }
        std::cerr << "---- manager output (" << mng.output_path() << ") ----\n" << out;
        std::ifstream f(mng.sim_output_path());
        if (f) {
            std::stringstream ss;
            ss << f.rdbuf();
            out = ss.str();
            if (out.size() > 4096) {
                out = "...\n" + out.substr(out.size() - 4096);
            }
            std::cerr << "---- simulators (" << mng.sim_output_path() << ") ----\n" << out;
        }
    }
}

// Parses the same columns as the kernel's table. The key is read as a decimal number, and rows
// that fail to parse are dropped.
std::vector<ShmSegment> shm_segments()
{
    std::vector<ShmSegment> out;
    std::ifstream f("/proc/sysvipc/shm");
    std::string line;
    std::getline(f, line); // column names
    while (std::getline(f, line)) {
        std::istringstream ls(line);
        ShmSegment s{};
        std::string perms;
        ls >> s.key >> s.shmid >> perms >> s.size >> s.cpid;
        pid_t lpid = 0;
        ls >> lpid >> s.nattch;
        if (ls) {
            out.push_back(s);
        }
    }
    return out;
}
