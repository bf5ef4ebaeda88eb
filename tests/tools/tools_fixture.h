// Shared set-up of the peer tools' tests: the integration fixture running the
// test-only echo manager, and a runner for the command-line tools.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "tests/support/echo_manager.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

inline MngOptions echo_manager_options(std::vector<uint32_t> peers = {1, 2, 3, 4, 5, 6})
{
    MngOptions o;
    o.binary = std::string(MNG_TEST_BIN_DIR) + "/mng-echo-manager";
    o.peers = std::move(peers);
    return o;
}

class EchoManagerTest : public MngFixture
{
  protected:
    MngOptions options() const override { return echo_manager_options(); }
};

struct ToolRun {
    int status = -1;
    std::string out, err;
};

// Runs build/bin/<tool> with `args`, stdout and stderr captured through files in `dir`.
ToolRun run_tool(const std::string &tool, const std::vector<std::string> &args, const std::string &dir);
