/*
 * Tests the mngctl tool by running it as a child process, against a bare sandbox or a running
 * manager fixture, and checking its exit status, stdout and stderr. The helpers at the top pull
 * pieces out of the printed packet text: the hex bytes, a line by prefix, a line holding several
 * fragments, and text with the spacing squeezed. Refused usage exits 2 with a "mngctl: " message,
 * a wait that runs out exits 1, and success exits 0. Each fixture chooses which peers the harness
 * attaches, and mngctl takes the place of a module left unattached.
 */
#include <gtest/gtest.h>
#include <jansson.h>

#include <cstring>
#include <sstream>
#include <sys/shm.h>
#include <thread>

#include "cmd_parsers/cgi/cgi_payloads.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "tests/tools/tools_fixture.h"
#include "tools/peer/peer.h"

namespace
{
// The bytes of the "hex" lines of mngctl's packet text.
Bytes hex_of(const std::string &text)
{
    // Bytes from several hex lines are concatenated in order. For "  hex 0000: 01 0a" the offset
    // before the colon is skipped, giving {0x01, 0x0a}.
    Bytes out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(':');
        if (line.rfind("  hex ", 0) != 0 || colon == std::string::npos) {
            continue;
        }
        std::istringstream bytes(line.substr(colon + 1));
        std::string b;
        while (bytes >> b) {
            out.push_back(static_cast<uint8_t>(std::stoul(b, nullptr, 16)));
        }
    }
    return out;
}

// The line of `text` that starts with `head` (after trimming), "" when none.
std::string line_of(const std::string &text, const std::string &head)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // An rfind at position 0 is a prefix test, and the first matching line wins; no trimming
        // is done, so the head must include any leading spaces.
        if (line.rfind(head, 0) == 0) {
            return line;
        }
    }
    return "";
}

// Splits on whitespace and rejoins with single spaces, dropping the leading indent. "  u32 0000:
// 1" becomes "u32 0000: 1", so column widths do not affect the comparisons.
std::string squeeze(const std::string &s)
{
    std::istringstream in(s);
    std::string w, out;
    while (in >> w) {
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

// The line of `text` that holds every one of `parts`, "" when none.
std::string line_with(const std::string &text, const std::vector<std::string> &parts)
{
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // With an empty parts list, all stays true and the first line is returned.
        bool all = true;
        for (const std::string &p : parts) {
            all = all && line.find(p) != std::string::npos;
        }
        if (all) {
            return line;
        }
    }
    return "";
}

// mngctl takes the place of the module it acts as, so the fixture attaches
// no peer of its own.
class MngctlTest : public MngFixture
{
  protected:
    // An empty peer list means the fixture attaches no module, leaving every one free for mngctl.
    MngOptions options() const override { return echo_manager_options({}); }
};
} // namespace

TEST(Mngctl, BadUsageExitsTwoWithAMessage)
{
    Sandbox sb;
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"--bogus", "rings"},
        {"ask", "10"},                // no --as
        {"--as", "mng", "ask", "10"}, // the manager is not a peer
        {"--as", "7", "ask", "10"},
        {"--as", "cgi"},        // no verb
        {"--as", "cgi", "ask"}, // no CMD_ID
        {"--as", "cgi", "ask", "ten"},
        {"--as", "cgi", "ask", "10", "--u8", "256"},
        {"--as", "cgi", "ask", "10", "--hex", "abc"},
        {"--as", "cgi", "ask", "10", "--strn", "2", "abc"},
        {"--as", "cgi", "ask", "10", "--strn", "7169", "x"}, // longer than a packet
        {"--as", "cgi", "ask", "10", "--wait", "-1"},
        {"--as", "cgi", "ask", "10", "--act"},
        {"--as", "cgi", "ask", "10", "11"},
        {"--as", "gnss", "listen", "--answer", "44:7"},
        {"--as", "gnss", "listen", "--answer", "0:7:1"},
        {"--as", "gnss", "listen", "--count", "0"},
        {"--as", "gnss", "listen", "--wait"},
        {"rings", "extra"},
        {"monitor", "--module", "mng"},
        {"monitor", "--cmd", "no_such_command"},
        {"monitor", "--count", "0"},
        {"monitor", "--wait"},
        {"docs"},
        {"docs", "everything"},
        {"--root"},
    };
    for (const std::vector<std::string> &c : cases) {
        // --root is prepended to every case, so even a refused command can only look inside the
        // sandbox; the check after the loop shows none of them created the key file.
        std::vector<std::string> args = {"--root", sb.root()};
        args.insert(args.end(), c.begin(), c.end());
        ToolRun r = run_tool("mngctl", args, sb.root());
        std::string shown;
        for (const std::string &a : c) {
            shown += a + " ";
        }
        EXPECT_EQ(r.status, 2) << shown << "\n" << r.out << r.err;
        EXPECT_NE(r.err.find("mngctl: "), std::string::npos) << shown;
        // A refusal must print nothing to stdout; the message goes only to stderr.
        EXPECT_TRUE(r.out.empty()) << shown;
    }
    // Nothing was attached or created by a refused command.
    EXPECT_FALSE(sb.exists("/usr/share/modules.key"));
}

TEST(Mngctl, HelpDocumentsEveryVerbWithAnExample)
{
    Sandbox sb;
    ToolRun r = run_tool("mngctl", {"--help"}, sb.root());
    EXPECT_EQ(r.status, 0);
    // Each fragment, covering the verbs, the examples and every payload option, must appear in the
    // --help text on stdout.
    for (const char *text : {"ask CMD_ID",
                             "listen",
                             "rings",
                             "example: mngctl --as cgi ask",
                             "example: mngctl --as gnss listen",
                             "example: mngctl --root /tmp/sb rings",
                             "takes that module's place",
                             "--u8",
                             "--u16",
                             "--u32",
                             "--i32",
                             "--f32",
                             "--f64",
                             "--str",
                             "--strn WIDTH TEXT",
                             "--hex",
                             "--count",
                             "--answer CMD:ANSWER_ID:RESULT",
                             "example: mngctl --root /tmp/sb monitor",
                             "--module MODULE",
                             "--cmd CMD_ID|NAME",
                             "example: mngctl docs protocol",
                             "exit status: 0"}) {
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    }
}

// The ask carries every payload item in order; the answer is printed with
// its header, hex bytes and words.
TEST_F(MngctlTest, AskPrintsTheAnswerAndExitsZero)
{
    // The first --u32 is not echoed back. The bytes after the header are the later items in order,
    // little-endian: u8 1; u16 0x0203 as 03 02; i32 -2 as fe ff ff ff; f32 1.5; f64 -0.25; "ab"
    // with no terminator; "xy" padded to four; and the raw 0a ff.
    ToolRun r = run_tool("mngctl", {"--root", mng.root(), "--as",  "ui",     "ask",   "10",     "--act",  "77",
                                    "--u32",  "5",        "--u8",  "1",      "--u16", "0x0203", "--i32",  "-2",
                                    "--f32",  "1.5",      "--f64", "-0.25",  "--str", "ab",     "--strn", "4",
                                    "xy",     "--hex",    "0aff",  "--wait", "2"},
                         mng.root());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // cmd_len 39 is the 12-byte header of three words plus the 27 echoed item bytes.
    EXPECT_EQ(line_of(r.out, "mng -> ui:"), "mng -> ui: answer act_id=77 cmd_id=110 cmd_len=39");
    const Bytes items = {0x01, 0x03, 0x02, 0xfe, 0xff, 0xff, 0xff, 0x00, 0x00, 0xc0, 0x3f, 0,    0,   0,
                         0,    0,    0,    0xd0, 0xbf, 'a',  'b',  'x',  'y',  0,    0,    0x0a, 0xff};
    Bytes head = Payload().u32(VT_CMD_TYPE_ASK).u32(ECHO_CMD).u32(4 + static_cast<uint32_t>(items.size()));
    Bytes all = head;
    all.insert(all.end(), items.begin(), items.end());
    EXPECT_EQ(hex_of(r.out), all);
    // The third word, 31, is 4 + 27. The fourth word is the bytes 01 03 02 fe read little-endian
    // as 0xfe020301.
    EXPECT_EQ(squeeze(line_of(r.out, "  u32 0000:")), "u32 0000: 1(0x00000001) 10(0x0000000a) 31(0x0000001f) "
                                                      "4261544705(0xfe020301)");
}

TEST_F(MngctlTest, AskWithoutAnswerExitsOneAfterTheWait)
{
    auto t0 = Peer::Clock::now();
    ToolRun r = run_tool("mngctl", {"--root", mng.root(), "--as", "ui", "ask", "13", "--wait", "0.3"}, mng.root());
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    // Exit status 1 must come only after the full 0.3-second wait.
    EXPECT_GE(Peer::Clock::now() - t0, 300ms);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("no answer to ask 13"), std::string::npos) << r.err;

    // The same run with "--wait 0" only sends.
    r = run_tool("mngctl", {"--root", mng.root(), "--as", "ui", "ask", "13", "--wait", "0"}, mng.root());
    EXPECT_EQ(r.status, 0) << r.err;
}

class MngctlListen : public MngFixture
{
  protected:
    // gnss is left to mngctl.
    MngOptions options() const override { return echo_manager_options({VT_MOD_ID_CGI}); }
};

// listen prints what the manager sends to the module and answers the asks
// its --answer names; the notification is printed, not answered.
TEST_F(MngctlListen, PrintsEveryPacketAndAnswersByRule)
{
    ToolRun r;
    // run_tool blocks until mngctl exits, so the listener runs on its own thread while the cgi
    // peer sends the two packets.
    std::thread listener([&] {
        r = run_tool(
            "mngctl",
            {"--root", mng.root(), "--as", "gnss", "listen", "--count", "2", "--answer", "44:7:1", "--wait", "5"},
            mng.root());
    });
    Peer &cgi = mng.peer(VT_MOD_ID_CGI);
    ASSERT_EQ(cgi.ask(1, NOTIFY_CMD, Payload().u32(VT_MOD_ID_GNSS).u32(45).u8(3)), 0);
    // The forward makes the manager ask gnss for command 44. The rule 44:7:1 has the listener
    // answer with id 7 and result 1, which the manager passes back to cgi as the result under
    // act_id 2.
    ASSERT_EQ(cgi.ask(2, FORWARD_CMD, Payload().u32(VT_MOD_ID_CGI).u32(VT_MOD_ID_GNSS).u32(44).u32(30).u8(12)), 0);
    std::optional<PeerPacket> a = cgi.recv_cmd(FORWARD_ANSWER, 4000ms);
    listener.join();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->act_id, 2u);
    EXPECT_EQ(a->data, payload_result(1));

    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(line_of(r.out, "mng -> gnss: ask act_id=none"), "mng -> gnss: ask act_id=none cmd_id=45 cmd_len=1");
    std::string forwarded = line_with(r.out, {"mng -> gnss: ask act_id=", "cmd_id=44 cmd_len=1"});
    ASSERT_NE(forwarded, "") << r.out;
    // The act_id is assigned by the manager, so it is read from the printed ask line and must
    // match the one in the answered line.
    std::string act = forwarded.substr(std::string("mng -> gnss: ask act_id=").size());
    act = act.substr(0, act.find(' '));
    EXPECT_EQ(line_of(r.out, "  answered:"), "  answered: act_id=" + act + " cmd_id=7 result=1");
    // With the line found above, equal first and last positions mean "answered:" occurs exactly
    // once, so the notification got no answer.
    EXPECT_EQ(r.out.find("answered:"), r.out.rfind("answered:")) << "one answer only";

    // Nothing arrives now: listen gives up after --wait and says so.
    r = run_tool("mngctl", {"--root", mng.root(), "--as", "gnss", "listen", "--count", "1", "--wait", "0.2"},
                 mng.root());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("0 of 1 packets"), std::string::npos) << r.err;
}

// rings reads indexes, flags, depths and log offsets without creating or
// resetting anything.
TEST(Mngctl, RingsShowsIndexesDepthsAndLogOffsets)
{
    Sandbox sb;
    sb.activate();
    // Run before anything exists, rings must report every ring absent. The later "gnss->mng
    // absent" line shows it still creates nothing.
    ToolRun r = run_tool("mngctl", {"--root", sb.root(), "rings"}, sb.root());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(squeeze(line_of(r.out, "gnss->mng")), "gnss->mng absent");
    EXPECT_EQ(squeeze(line_of(r.out, "mng->cgi")), "mng->cgi absent");
    EXPECT_EQ(squeeze(line_of(r.out, "mng ")), "mng absent");

    // No manager reads the dsm ring, so the three asks stay queued: the write index is 3, the read
    // index 0, and the depth 3.
    Peer dsm;
    ASSERT_EQ(dsm.attach(VT_MOD_ID_DSM), 0);
    for (uint32_t i = 0; i < 3; ++i) {
        ASSERT_EQ(dsm.ask(i, 5), 0);
    }
    vt_log_ring *misc_log = nullptr;
    ASSERT_EQ(vt_log_ring_attach(VT_MOD_ID_MISC, &misc_log), 0);
    // Five bytes appended to the misc log ring show up as the offsets "0 5" in that module's row.
    vt_log_ring_append(misc_log, "hello", 5);

    r = run_tool("mngctl", {"--root", sb.root(), "rings"}, sb.root());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(line_of(r.out, "root: "), "root: " + sb.root());
    EXPECT_EQ(squeeze(line_of(r.out, "command rings")), "command rings wr_sp rd_sp ready depth");
    EXPECT_EQ(squeeze(line_of(r.out, "dsm->mng")), "dsm->mng 3 0 1 3");
    EXPECT_EQ(squeeze(line_of(r.out, "mng->dsm")), "mng->dsm 0 0 1 0");
    EXPECT_EQ(squeeze(line_of(r.out, "gnss->mng")), "gnss->mng absent");
    EXPECT_EQ(squeeze(line_of(r.out, "misc ")), "misc 0 5");
    EXPECT_EQ(squeeze(line_of(r.out, "cgi ")), "cgi absent");
    // Each of the six modules gives a to-manager row, a from-manager row and a log row: 6 × 3 =
    // 18.
    size_t rows = 0;
    for (const char *name : {"gnss", "dsm", "misc", "file", "ui", "cgi"}) {
        rows += !line_of(r.out, std::string(name) + "->mng").empty();
        rows += !line_of(r.out, std::string("mng->") + name).empty();
        rows += !line_of(r.out, std::string(name) + " ").empty();
    }
    EXPECT_EQ(rows, 18u) << r.out; // twelve command rings, six module log rings (+ the manager's)
    // Detaches the log ring segment this test attached itself.
    shmdt(misc_log);
}

// Names from the list of every command id, JSON output, the list and the
// shared data area, against the real manager (cgi left to mngctl).
class MngctlNames : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        // A default MngOptions with only the peer list set, unlike the echo_manager_options of the
        // other fixtures.
        MngOptions o;
        o.peers = {1, 2, 3, 4, 5};
        return o;
    }
};

TEST_F(MngctlNames, AskByNameResolvesByTheModulesFamily)
{
    // Names are resolved within the acting module's family. "26" and get_pdop_mask reach the same
    // command for cgi, while acting as misc the name is found in two families and is refused with
    // both listed.
    struct {
        std::vector<std::string> args;
        int status;
        std::string says; // in stdout (status 0) or stderr
    } cases[] = {
        {{"--as", "cgi", "ask", "get_pdop_mask", "--wait", "2"}, 0, "cmd_id=48"},
        {{"--as", "cgi", "ask", "26", "--wait", "2"}, 0, "cmd_id=48"},
        {{"--as", "misc", "ask", "get_pdop_mask"}, 2, "exists in several families: 26 (cgi) 190 (dsm)"},
        {{"--as", "cgi", "ask", "get_nothing_at_all"}, 2, "no command is named 'get_nothing_at_all'"},
        {{"--as", "cgi", "ask", "set_3g_auto_dial", "--u32", "1", "--wait", "2"}, 0, "set_3g_auto_dial: result 1"},
        {{"list", "--family", "dev"}, 0, "430  dev    get_cloud_para"},
        {{"list", "--family", "nope"}, 2, "no command of family 'nope'"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> args = {"--root", mng.root()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun r = run_tool("mngctl", args, mng.root());
        EXPECT_EQ(r.status, c.status) << c.args[2] << "\n" << r.out << r.err;
        // The expected text is searched for in stdout on success and in stderr otherwise.
        EXPECT_NE((c.status == 0 ? r.out : r.err).find(c.says), std::string::npos) << c.args[2] << "\n"
                                                                                   << r.out << r.err;
    }
}

namespace
{
// A record stream for set_record_para (id 2) as the --hex item of an ask.
std::string record_para_hex()
{
    // Value-initialisation zeroes padding and every unset field, so only the values set here
    // differ from zero in the hex.
    cgi_record_para p{};
    p.id = 2;
    p.stream.dataFrequence = 5;
    p.stream.recordHigh = 1.25f;
    std::memcpy(p.stream.markerName, "MK 1", 4);
    std::memcpy(p.stream.agencyName, "survey", 6);
    std::string hex;
    char b[4];
    for (size_t i = 0; i < sizeof(p); ++i) {
        // Each byte becomes two lowercase hex digits; the 4-byte buffer holds both digits plus the
        // terminator.
        snprintf(b, sizeof(b), "%02x", reinterpret_cast<const uint8_t *>(&p)[i]);
        hex += b;
    }
    return hex;
}

// Puts --json, when asked for, before --as and always ends with --wait 2.
ToolRun ask_cgi(const MngHarness &mng, const std::vector<std::string> &ask, bool json = false)
{
    std::vector<std::string> args = {"--root", mng.root()};
    if (json) {
        args.emplace_back("--json");
    }
    args.insert(args.end(), {"--as", "cgi", "ask"});
    args.insert(args.end(), ask.begin(), ask.end());
    args.insert(args.end(), {"--wait", "2"});
    return run_tool("mngctl", args, mng.root());
}
} // namespace

// Answers are printed by their row's layout after the header line: a set
// result by name, a scalar, a nested record with texts and a float; a row
// without a layout keeps the hex and the words.
TEST_F(MngctlNames, AnswersPrintTheirFieldsByName)
{
    // The rows run in order and share the manager's state: the port set in the first row is the
    // 8443 read back next, and the stored record is the one get_record_para returns.
    struct {
        std::vector<std::string> ask;
        std::vector<std::string> lines; // exact lines of the output
        bool hex;                       // payload shown as hex instead of fields
    } cases[] = {
        {{"set_https_port", "--u16", "8443"},
         {"mng -> cgi: answer act_id=1 cmd_id=105 cmd_len=4", "  set_https_port: result 1"},
         false},
        {{"get_https_port"}, {"mng -> cgi: answer act_id=1 cmd_id=92 cmd_len=2", "  value: 8443"}, false},
        {{"get_pdop_mask"}, {"  value: 6"}, false},
        {{"set_record_para", "--hex", record_para_hex()}, {"  set_record_para: result 1"}, false},
        {{"get_record_para", "--u32", "2"},
         {"  id: 2", "  stream.recordId: 2", "  stream.dataFrequence: 5", "  stream.recordHigh: 1.25",
          "  stream.markerName: \"MK 1\"", "  stream.obsName: \"\"", "  stream.agencyName: \"survey\""},
         false},
        {{"get_userlog_config", "--u32", "6"}, {"mng -> cgi: answer act_id=1 cmd_id=18 cmd_len=13"}, true},
    };
    for (const auto &c : cases) {
        ToolRun r = ask_cgi(mng, c.ask);
        ASSERT_EQ(r.status, 0) << c.ask[0] << "\n" << r.out << r.err;
        for (const std::string &want : c.lines) {
            EXPECT_EQ(line_of(r.out, want), want) << c.ask[0] << "\n" << r.out;
        }
        // The hex and u32 dumps appear only for the row whose answer has no layout.
        EXPECT_EQ(line_of(r.out, "  hex 0000:").empty(), !c.hex) << c.ask[0] << "\n" << r.out;
        EXPECT_EQ(line_of(r.out, "  u32 0000:").empty(), !c.hex) << c.ask[0] << "\n" << r.out;
    }
}

TEST_F(MngctlNames, JsonAnswerParsesBack)
{
    ToolRun r = run_tool(
        "mngctl", {"--root", mng.root(), "--json", "--as", "cgi", "ask", "get_pdop_mask", "--act", "9"}, mng.root());
    ASSERT_EQ(r.status, 0) << r.err;
    json_error_t err;
    json_t *o = json_loads(r.out.c_str(), 0, &err);
    ASSERT_NE(o, nullptr) << r.out;
    EXPECT_STREQ(json_string_value(json_object_get(o, "type")), "answer");
    EXPECT_EQ(json_integer_value(json_object_get(o, "act_id")), 9);
    EXPECT_EQ(json_integer_value(json_object_get(o, "cmd_id")), 48);
    EXPECT_STREQ(json_string_value(json_object_get(o, "answers")), "get_pdop_mask");
    // The one-byte answer 06 is shown both as hex and as the field value 6.
    EXPECT_STREQ(json_string_value(json_object_get(o, "hex")), "06");
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(o, "fields"), "value")), 6);
    json_decref(o);

    // A stored record comes back field by field.
    ASSERT_EQ(ask_cgi(mng, {"set_record_para", "--hex", record_para_hex()}).status, 0);
    r = ask_cgi(mng, {"get_record_para", "--u32", "2"}, true);
    ASSERT_EQ(r.status, 0) << r.err;
    o = json_loads(r.out.c_str(), 0, &err);
    ASSERT_NE(o, nullptr) << r.out;
    json_t *fields = json_object_get(o, "fields");
    json_t *stream = json_object_get(fields, "stream");
    EXPECT_EQ(json_integer_value(json_object_get(fields, "id")), 2);
    EXPECT_EQ(json_integer_value(json_object_get(stream, "dataFrequence")), 5);
    EXPECT_DOUBLE_EQ(json_number_value(json_object_get(stream, "recordHigh")), 1.25);
    EXPECT_STREQ(json_string_value(json_object_get(stream, "markerName")), "MK 1");
    EXPECT_STREQ(json_string_value(json_object_get(stream, "agencyName")), "survey");
    // The hex string holds two characters per byte of the record.
    EXPECT_EQ(std::strlen(json_string_value(json_object_get(o, "hex"))), 2 * sizeof(cgi_record_para));
    json_decref(o);

    // Without a layout the object has no fields.
    r = ask_cgi(mng, {"get_userlog_config", "--u32", "6"}, true);
    o = json_loads(r.out.c_str(), 0, &err);
    ASSERT_NE(o, nullptr) << r.out;
    EXPECT_EQ(json_object_get(o, "fields"), nullptr);
    // Twenty-six hex characters are 13 bytes, the cmd_len the text output shows for this command.
    EXPECT_EQ(std::strlen(json_string_value(json_object_get(o, "hex"))), 26u);
    json_decref(o);
}

TEST_F(MngctlNames, WatchShowsTheReceiverIdentity)
{
    // The identity is published near the end of the start-up: look until it is there.
    ToolRun r;
    // Polls up to 25 times, 200 ms apart (about five seconds), until watch shows the receiver
    // identity.
    for (int i = 0; i < 25; ++i) {
        r = run_tool("mngctl", {"--root", mng.root(), "watch", "--count", "1"}, mng.root());
        ASSERT_EQ(r.status, 0) << r.err;
        if (r.out.find("receiver  GR-") != std::string::npos) {
            break;
        }
        std::this_thread::sleep_for(200ms);
    }
    EXPECT_NE(r.out.find("receiver  GR-"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("version 1.5.41"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("work mode"), std::string::npos) << r.out;
}
