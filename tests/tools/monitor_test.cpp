// The bus monitor against the real manager: what it shows, what it filters,
// and what the manager does when a monitor falls behind or goes away.
#include <gtest/gtest.h>
#include <jansson.h>

#include <fstream>
#include <sstream>
#include <sys/shm.h>
#include <thread>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_trace.h"
#include "tests/support/child_process.h"
#include "tests/tools/tools_fixture.h"
#include "tools/peer/trace_reader.h"

namespace
{
std::string slurp(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The JSON lines of a monitor's output as objects (owned by the caller).
std::vector<json_t *> json_lines(const std::string &text)
{
    std::vector<json_t *> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '{') {
            json_error_t err;
            json_t *o = json_loads(line.c_str(), 0, &err);
            EXPECT_NE(o, nullptr) << line;
            if (o != nullptr) {
                out.push_back(o);
            }
        }
    }
    return out;
}

std::string str(json_t *o, const char *key)
{
    const char *s = json_string_value(json_object_get(o, key));
    return s != nullptr ? s : "";
}
long long num(json_t *o, const char *key)
{
    json_t *v = json_object_get(o, key);
    return json_is_integer(v) ? json_integer_value(v) : -1;
}

// Index of the first line from `from` on that matches every (key, value).
size_t find_line(const std::vector<json_t *> &lines, size_t from,
                 const std::vector<std::pair<const char *, std::string>> &want)
{
    for (size_t i = from; i < lines.size(); ++i) {
        bool all = true;
        for (const auto &[k, v] : want) {
            json_t *x = json_object_get(lines[i], k);
            std::string got = json_is_string(x) ? json_string_value(x) : std::to_string(json_integer_value(x));
            all = all && got == v;
        }
        if (all) {
            return i;
        }
    }
    return lines.size();
}

bool wait_for(const std::function<bool()> &cond, std::chrono::milliseconds timeout = 5000ms)
{
    auto end = Peer::Clock::now() + timeout;
    while (!cond()) {
        if (Peer::Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// Asks get_pdop_mask `n` times as cgi, at most 200 outstanding; true when
// every one was answered.
bool ask_queries(Peer &cgi, int n)
{
    for (int done = 0; done < n;) {
        int batch = std::min(200, n - done);
        for (int i = 0; i < batch; ++i) {
            if (cgi.ask(static_cast<uint32_t>(1000 + done + i), 26) != 0) {
                return false;
            }
        }
        for (int i = 0; i < batch; ++i) {
            if (!cgi.recv_cmd(48, 3000ms)) {
                return false;
            }
        }
        done += batch;
    }
    cgi.clear();
    return true;
}
} // namespace

// A monitor started before the manager sees the start-up, then a web request
// end to end (cgi's ask, the owner command to gnss, gnss's answer, the set
// result to cgi with its field), named and paired; a second monitor is
// refused while the first reads.
TEST(Monitor, ShowsTheStartUpAndAWebRequestEndToEnd)
{
    MngHarness mng;
    ChildProcess mon;
    const std::string out = mng.root() + "/.monitor.out";
    ASSERT_EQ(mon.start(launched({std::string(MNG_BIN_DIR) + "/mngctl", "--root", mng.root(), "--json", "monitor"}), {},
                        mng.root(), out),
              "");
    ASSERT_TRUE(wait_for([&] { return trace_state(mng.root()).on == 1; })) << slurp(out);
    MngOptions o;
    o.peers = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(mng.start(o));
    mng.peer(VT_MOD_ID_GNSS).respond(PeerRule::result(44, 7, 1));
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    std::this_thread::sleep_for(300ms); // the start-up's first exchanges
    ASSERT_EQ(cgi.ask(7, 25, Payload().u8(12)), 0);
    ASSERT_TRUE(cgi.recv_cmd(105, 5000ms));

    ToolRun second = run_tool("mngctl", {"--root", mng.root(), "monitor", "--wait", "1"}, mng.root());
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another monitor (pid " + std::to_string(mon.pid()) + ")"), std::string::npos)
        << second.err;

    ASSERT_TRUE(wait_for([&] { return trace_state(mng.root()).depth == 0; }));
    mon.stop(2000ms);
    std::string text = slurp(out);
    std::vector<json_t *> lines = json_lines(text);
    ASSERT_FALSE(lines.empty()) << text;
    // Traced from the manager's first packet on, nothing lost.
    EXPECT_EQ(num(lines[0], "seq"), 0) << text;
    EXPECT_NE(text.find("0 lost"), std::string::npos) << text;
    size_t startup = find_line(lines, 0, {{"from", "mng"}, {"to", "gnss"}, {"type", "ask"}});
    size_t ask = find_line(lines, 0, {{"from", "cgi"}, {"type", "ask"}, {"act_id", "7"}, {"cmd_id", "25"}});
    EXPECT_LT(startup, ask) << text;
    ASSERT_LT(ask, lines.size()) << text;
    EXPECT_EQ(str(lines[ask], "name"), "set_pdop_mask");
    EXPECT_EQ(str(lines[ask], "hex"), "0c");
    size_t fwd = find_line(lines, ask, {{"to", "gnss"}, {"type", "ask"}, {"cmd_id", "44"}});
    ASSERT_LT(fwd, lines.size()) << text;
    EXPECT_EQ(str(lines[fwd], "name"), "SET_PDOP_MASK");
    size_t agreed = find_line(lines, fwd, {{"from", "gnss"}, {"type", "answer"}, {"cmd_id", "7"}});
    ASSERT_LT(agreed, lines.size()) << text;
    EXPECT_EQ(num(lines[agreed], "answers"), 44);
    EXPECT_EQ(str(lines[agreed], "answers_name"), "SET_PDOP_MASK");
    size_t result = find_line(lines, agreed, {{"to", "cgi"}, {"type", "answer"}, {"act_id", "7"}});
    ASSERT_LT(result, lines.size()) << text;
    EXPECT_EQ(num(lines[result], "cmd_id"), 105);
    EXPECT_EQ(str(lines[result], "answers_name"), "set_pdop_mask");
    EXPECT_EQ(num(json_object_get(lines[result], "fields"), "result"), 1) << text;
    for (json_t *l : lines) {
        json_decref(l);
    }
    EXPECT_EQ(trace_state(mng.root()).on, 0u); // the monitor switched it off
}

// Filters by module and by command name (the answer to a named ask comes
// too); the text form names both, shows the answer's field by name and the
// head of a long payload as hex.
TEST(Monitor, FiltersByModuleAndCommand)
{
    MngHarness mng;
    ASSERT_TRUE(mng.start());
    ToolRun r;
    std::thread mon([&] {
        r = run_tool("mngctl",
                     {"--root", mng.root(), "monitor", "--module", "cgi", "--cmd", "get_pdop_mask", "--count", "2",
                      "--wait", "5"},
                     mng.root());
    });
    ASSERT_TRUE(wait_for([&] { return trace_state(mng.root()).on == 1; }));
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    ASSERT_EQ(mng.peer(VT_MOD_ID_DSM).ask(3, 190), 0); // get_pdop_mask of dsm: another module
    ASSERT_EQ(cgi.ask(4, 2), 0);                       // another command
    ASSERT_EQ(cgi.ask(5, 26, Bytes(100, 0xab)), 0);    // a query takes no parameter: the bytes are only shown
    ASSERT_TRUE(cgi.recv_cmd(48, 3000ms));
    mon.join();
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    size_t ask = r.out.find("cgi -> mng ask act_id=5 cmd_id=26 get_pdop_mask len=100\n");
    size_t answer = r.out.find("mng -> cgi answer act_id=5 cmd_id=48 (answers 26 get_pdop_mask) len=1\n");
    EXPECT_NE(ask, std::string::npos) << r.out;
    EXPECT_NE(answer, std::string::npos) << r.out;
    EXPECT_LT(ask, answer) << r.out;
    EXPECT_NE(r.out.find("\n  value: "), std::string::npos) << r.out;
    // A long payload without a layout: its head as hex, the rest counted.
    EXPECT_NE(r.out.find("  hex 0030: ab"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("  hex 0040:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("  ... 36 more bytes\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cmd_id=190"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("cmd_id=2 "), std::string::npos) << r.out;
}

// A monitor that stops reading never holds the manager up: every request is
// answered, the ring keeps the first records, and the rest are counted lost.
TEST(Monitor, OneThatFallsBehindLosesRecordsAndCountsThem)
{
    MngHarness mng;
    ASSERT_TRUE(mng.start());
    TraceReader reader;
    std::string why;
    ASSERT_EQ(reader.attach(mng.root(), &why), 0) << why;
    uint32_t seq0 = trace_state(mng.root()).seq;
    ASSERT_TRUE(ask_queries(mng.peer(VT_MOD_ID_CGI), 600));
    uint32_t offered = trace_state(mng.root()).seq - seq0;
    EXPECT_GE(offered, 1200u); // each ask and its answer
    int read = 0;
    while (reader.next()) {
        ++read;
    }
    EXPECT_EQ(read, static_cast<int>(VT_TRACE_SLOT_NUM - 1));
    EXPECT_EQ(reader.settle(), offered - static_cast<uint32_t>(read));
    EXPECT_EQ(trace_state(mng.root()).lost, offered - static_cast<uint32_t>(read));
}

// With no monitor nothing is copied; a monitor that went away without
// switching the trace off is noticed once the ring fills, and the trace goes off.
TEST(Monitor, TraceIsOffUnwatchedAndAfterItsMonitorIsGone)
{
    MngHarness mng;
    ASSERT_TRUE(mng.start());
    ASSERT_TRUE(ask_queries(mng.peer(VT_MOD_ID_CGI), 50));
    EXPECT_EQ(trace_state(mng.root()).seq, 0u);
    EXPECT_EQ(trace_state(mng.root()).depth, 0u);

    key_t key = ftok((mng.root() + VT_EPS_KEY_FILE).c_str(), VT_TRACE_PROJ);
    int id = shmget(key, 0, 0);
    ASSERT_GE(id, 0);
    auto *t = static_cast<vt_trace_ring *>(shmat(id, nullptr, 0));
    ASSERT_NE(reinterpret_cast<intptr_t>(t), -1);
    t->on.store(1);
    shmdt(t); // gone without a word
    ASSERT_TRUE(ask_queries(mng.peer(VT_MOD_ID_CGI), 600));
    EXPECT_EQ(trace_state(mng.root()).on, 0u);
    EXPECT_GT(trace_state(mng.root()).lost, 0u);
}
