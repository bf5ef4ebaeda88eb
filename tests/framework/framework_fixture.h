// Test helpers for the framework: a sandboxed process state and packet builders.
#pragma once
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "framework/vt_command.h"
#include "framework/vt_eps.h"
#include "framework/vt_log.h"
#include "framework/vt_module.h"
#include "tests/support/sandbox.h"

// Captures every vt_log line of the process while alive.
class LogCapture
{
  public:
    LogCapture()
    {
        lines().clear();
        vt_log_set_observer([](int, const char *l) { lines().emplace_back(l); });
    }
    ~LogCapture() { vt_log_set_observer(nullptr); }
    static std::vector<std::string> &lines()
    {
        static std::vector<std::string> l;
        return l;
    }
    bool contains(const std::string &text) const
    {
        for (const std::string &l : lines()) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
};

inline vt_cmd_pkg make_pkg(uint32_t type, uint32_t act, uint32_t id, const std::string &data = "")
{
    vt_cmd_pkg p{};
    p.cmd_type = type;
    p.act_id = act;
    p.cmd_id = id;
    p.cmd_len = static_cast<uint32_t>(data.size());
    std::memcpy(p.cmd_dat, data.data(), data.size());
    return p;
}

// Runs main-loop passes until one finds nothing to do.
inline void run_until_idle()
{
    while (module_run_pass() == 0) {
    }
}

// The next packet of a ring, copied out of its slot (the slot is released), or nothing.
inline std::optional<vt_cmd_pkg> ring_take(vt_eps_ring *ring)
{
    const uint8_t *slot = nullptr;
    if (vt_ring_recv(ring, &slot) != 0) {
        return std::nullopt;
    }
    vt_cmd_pkg p{};
    const auto *in = reinterpret_cast<const vt_cmd_pkg *>(slot);
    std::memcpy(&p, slot, VT_CMD_HEAD_LEN + std::min<uint32_t>(in->cmd_len, VT_CMD_DAT_MAX));
    vt_ring_release(ring);
    return p;
}
