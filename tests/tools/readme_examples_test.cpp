// The README's example blocks (```sh example) work as written: each line runs
// against a sandboxed manager with simulated peers for every module but cgi,
// exits 0 and prints the text after "=>".
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/mng_fixture.h"

namespace
{
struct example {
    int line;
    std::string command, expect;
};

std::vector<example> readme_examples()
{
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/README.md");
    std::vector<example> out;
    std::string text;
    bool in_block = false;
    for (int n = 1; std::getline(f, text); ++n) {
        if (text.rfind("```", 0) == 0) {
            in_block = !in_block && text == "```sh example";
            continue;
        }
        if (!in_block || text.empty()) {
            continue;
        }
        example e{n, text, ""};
        size_t arrow = text.find("=>");
        size_t hash = text.find(" #");
        if (arrow != std::string::npos) {
            e.expect = text.substr(text.find_first_not_of(' ', arrow + 2));
        }
        e.command = text.substr(0, hash);
        out.push_back(e);
    }
    return out;
}

// Runs a shell line with `root` set; output and exit status.
std::pair<int, std::string> run(const std::string &line, const std::string &root)
{
    std::string cmd = "root='" + root + "'; cd '" + std::string(MNG_SOURCE_DIR) + "'; " + line + " 2>&1";
    // The README names the default build tree; a test of another tree runs its
    // own binaries, through the launcher when they are built for the board.
    const std::string prefix = "build/bin/";
    std::string launcher;
    for (const std::string &w : launched({})) {
        launcher += w + " ";
    }
    const std::string ours = launcher + MNG_BIN_DIR + "/";
    for (size_t at = cmd.find(prefix); at != std::string::npos; at = cmd.find(prefix, at + ours.size())) {
        cmd.replace(at, prefix.size(), ours);
    }
    FILE *p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 512> buf{};
    while (p != nullptr && fgets(buf.data(), buf.size(), p) != nullptr) {
        out += buf.data();
    }
    int status = p != nullptr ? pclose(p) : -1;
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
} // namespace

TEST(ReadmeExamples, WorkAsWritten)
{
    auto examples = readme_examples();
    ASSERT_FALSE(examples.empty()) << "no ```sh example block in README.md";
    MngHarness mng;
    MngOptions o;
    o.peers = {};
    ASSERT_TRUE(mng.start(o));
    for (uint32_t m = 1; m <= 5; ++m) {
        mng.peer(m); // simulated modules, as scripts/run starts them
    }
    mng.peer(1).respond(PeerRule::result(44, 7, 1));
    for (const auto &e : examples) {
        auto [rc, out] = run(e.command, mng.root());
        EXPECT_EQ(rc, 0) << "README.md:" << e.line << ": " << e.command << "\n" << out;
        if (!e.expect.empty()) {
            EXPECT_NE(out.find(e.expect), std::string::npos)
                << "README.md:" << e.line << ": " << e.command << "\n  expected \"" << e.expect << "\" in:\n"
                << out;
        }
    }
}
