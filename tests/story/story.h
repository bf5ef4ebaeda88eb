// Stories: the real manager with the six module simulators (tools/sim/), as a
// receiver in a box. Each story waits for events with a bounded deadline and
// checks what the modules, the files and the shared data area show.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "action/work_mode_record.h"
#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"

namespace story
{
using namespace std::chrono_literals;

// Quick timings: a fix after 1 s, a dial on line and a link connected after 0.3 s.
inline SimScenario quick(const std::string &extra = "")
{
    SimScenario sc;
    std::string err;
    sim_scenario_text("fix-after 1\ndial-after 0.3\nlink-after 0.3\n" + extra, &sc, &err);
    return sc;
}

// True once `pred` holds, polling until `deadline`.
inline bool eventually(const std::function<bool()> &pred, std::chrono::milliseconds deadline)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

inline size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

// What module `mod` received at port `minor` of data `dat_id`.
inline SimPortStats port(MngHarness &mng, uint32_t mod, uint32_t minor, uint32_t dat_id)
{
    auto all = mng.sim()->port_stats(mod);
    auto it = all.find({minor, dat_id});
    return it == all.end() ? SimPortStats{} : it->second;
}

// One state word of a simulator ("link6", "modem", ...), -1 when absent.
inline long sim_word(MngHarness &mng, uint32_t mod, const std::string &key)
{
    std::string s = " " + mng.sim()->state(mod);
    size_t at = s.find(" " + key + "=");
    return at == std::string::npos ? -1 : std::stol(s.substr(at + key.size() + 2));
}

// The work-mode switch request of cgi: the mode, and for a base its position.
inline Bytes work_mode_request(uint32_t mode, uint32_t base_mode, double lat = 0, double lon = 0, double h = 0)
{
    return Payload().u32(6).u32(0).u32(0).u32(mode).f64(lat).f64(lon).f64(h).u32(base_mode);
}
} // namespace story
