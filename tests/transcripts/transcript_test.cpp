// Plays every transcript of tests/transcripts/<family>/ against the real
// manager with simulated peers: one test per family, a fresh manager per file.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <jansson.h>
#include <map>
#include <sstream>
#include <thread>

#include "framework/vt_module_ids.h"
#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"
#include "tests/support/transcript.h"

using namespace std::chrono_literals;

namespace
{
const std::string kDir = std::string(MNG_SOURCE_DIR) + "/tests/transcripts";

// Prints bytes as lowercase two-digit hex separated by spaces, cut off after `max` bytes. For
// example, 50 bytes print 48 pairs followed by "... (50 bytes)". `buf` holds two digits and the
// terminator.
std::string hex(const Bytes &b, size_t max = 48)
{
    std::ostringstream os;
    for (size_t i = 0; i < b.size() && i < max; ++i) {
        char buf[4];
        snprintf(buf, sizeof(buf), "%02x", b[i]);
        os << buf << (i + 1 < b.size() ? " " : "");
    }
    if (b.size() > max) {
        os << "... (" << b.size() << " bytes)";
    }
    return os.str();
}

std::string describe(const PeerPacket &p)
{
    std::ostringstream os;
    os << (p.cmd_type == VT_CMD_TYPE_ASK ? "ask " : "answer ") << p.cmd_id << " act_id " << p.act_id << " size "
       << p.data.size() << " [" << hex(p.data) << "]";
    return os.str();
}

// Polls every 20 ms. After the deadline the condition is checked once more, so a change that
// happened during the last sleep still counts. With a window of 0 ms the condition is checked with
// no wait at all.
bool wait_for(const std::function<bool()> &cond, std::chrono::milliseconds within)
{
    auto end = std::chrono::steady_clock::now() + within;
    while (!cond()) {
        if (std::chrono::steady_clock::now() >= end) {
            return cond();
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Drives one transcript against one MngHarness. It sends the peers' asks and answers, checks what
// each peer receives, and keeps the act_ids that link asks to their answers.
class Player
{
  public:
    explicit Player(MngHarness &mng) : mng_(mng) {}

    // Runs one transcript; every failure names the file and line. A start-up
    // transcript ("@startup") keeps what the peers received since the start.
    void play(const Transcript &t)
    {
        // "@startup" keeps every module's start-up packets; "@startup dsm ..."
        // only those of the modules named (the others' are let settle and dropped).
        bool startup = false;
        // Indexed by module id 1 to 6; index 0 is unused. Each "@startup" line resets all six
        // entries, so only the last such line counts.
        bool keep[7] = {};
        for (const auto &o : t.options) {
            if (o.words[0] != "@startup") {
                continue;
            }
            startup = true;
            for (uint32_t m = 1; m <= 6; ++m) {
                keep[m] = o.words.size() == 1;
            }
            for (size_t i = 1; i < o.words.size(); ++i) {
                int m = vt_mod_id_from_name(o.words[i].c_str());
                if (m >= 1 && m <= 6) {
                    keep[m] = true;
                }
            }
        }
        // Only a bare "@startup" keeps every module. If there is no "@startup" at all, every entry
        // stays false: start-up is settled and all start-up packets are dropped.
        bool keep_all = std::all_of(keep + 1, keep + 7, [](bool k) { return k; });
        if (!keep_all) {
            settle_startup(keep);
        }
        for (uint32_t m = 1; m <= 6; ++m) {
            if (!keep[m]) {
                mng_.peer(m).clear();
            }
            // Rules are cleared for every module, including kept ones, so no auto-answer from
            // set-up answers a transcript's asks.
            mng_.peer(m).clear_rules();
        }
        if (!startup) {
            // With "@startup", program calls made during start-up stay visible to "called" lines.
            // Otherwise those lines see only calls made during the transcript.
            mng_.sandbox().clear_calls();
        }
        // Open asks and matched calls belong to one transcript and must not carry over into
        // another play.
        outstanding_.clear();
        called_from_.clear();
        for (const auto &line : t.steps) {
            std::string err = step(line);
            if (!err.empty()) {
                ADD_FAILURE() << t.path << ":" << line.number << ": " << line.text << "\n  " << err;
                return; // later lines depend on this one
            }
        }
        // MNG_TRANSCRIPT_DUMP=1 prints what each module received, in order
        // (to write a transcript from a run).
        if (std::getenv("MNG_TRANSCRIPT_DUMP") != nullptr) {
            for (uint32_t m = 1; m <= 6; ++m) {
                for (const auto &p : mng_.peer(m).received()) {
                    printf("%s: %s\n", get_app_name(m), describe(p).c_str());
                }
            }
        }
        // Every packet the manager sent must have been expected.
        for (uint32_t m = 1; m <= 6; ++m) {
            // Draining with a zero wait reports each leftover packet as its own failure. This
            // check is skipped when a step has already failed.
            while (auto left = mng_.peer(m).recv(0ms)) {
                ADD_FAILURE() << t.path << ": " << get_app_name(m) << " got a packet no line expects: "
                              << describe(*left);
            }
        }
    }

  private:
    // Lets the manager's start-up end (the user-log flags to dsm are its last
    // send) and answers its system-time ask, which would otherwise come again
    // every 5 s, so that a transcript sees only its own conversation.
    void settle_startup(const bool keep[7])
    {
        // Wait on the record (received()), not the queue, so that the packets of
        // a kept module stay queued for the transcript.
        auto seen = [&](uint32_t m, uint32_t id) {
            auto all = mng_.peer(m).received();
            return std::any_of(all.begin(), all.end(), [&](const PeerPacket &p) { return p.cmd_id == id; });
        };
        // Waits up to 3 s for packet 95 to reach module 2. It goes on even if the packet never
        // comes.
        wait_for([&] { return seen(2, 95); }, 3000ms);
        if (keep[1]) {
            // the transcript answers the system-time ask itself
        } else if (auto ask = mng_.peer(1).recv_cmd(36, 1000ms)) {
            const std::string zda = "$GPZDA,120000.00,01,01,2026,00,00*6A";
            Payload p;
            // The answer to the ask carries three u32 items and then the text. The third item is
            // the text's length in bytes.
            p.u32(1).u32(31).u32(static_cast<uint32_t>(zda.size())).str(zda);
            mng_.peer(1).answer(ask->act_id, 36, p.data());
        }
        // The rest of the start-up's sends follow at once; quiet for a while
        // means they are all in.
        auto count = [&] {
            size_t n = 0;
            for (uint32_t m = 1; m <= 6; ++m) {
                n += mng_.peer(m).received().size();
            }
            return n;
        };
        auto end = std::chrono::steady_clock::now() + 2000ms;
        // Stops once a 100 ms sleep brings no new packet to any module, or after 2 s.
        for (size_t before = count(); std::chrono::steady_clock::now() < end;) {
            std::this_thread::sleep_for(100ms);
            size_t now = count();
            if (now == before) {
                break;
            }
            before = now;
        }
    }

    // Payload items from words[from..]; false with a message on a bad item.
    static bool items(const std::vector<std::string> &w, size_t from, Payload *out, std::string *err)
    {
        // The pointers point into `w`, which outlives this call. The const_cast is there only to
        // fit `payload_parse_item`'s argv form.
        std::vector<char *> argv;
        for (size_t i = from; i < w.size(); ++i) {
            argv.push_back(const_cast<char *>(w[i].c_str()));
        }
        for (int i = 0; i < static_cast<int>(argv.size());) {
            // `payload_parse_item` moves `i` past the words it uses, so one item can take several
            // words, such as a flag and its value.
            if (!payload_parse_item(static_cast<int>(argv.size()), argv.data(), &i, out, err)) {
                if (err->empty()) {
                    *err = std::string("not a payload item: ") + argv[i];
                }
                return false;
            }
        }
        return true;
    }

    // Values are capped at 0xFFFFFFFF, so the casts to uint32_t in the steps below lose nothing.
    static bool number(const std::string &s, uint64_t *v) { return parse_uint(s, 0xFFFFFFFFu, v); }

    std::string step(const TranscriptLine &line)
    {
        const auto &w = line.words;
        // Steps are tried in a fixed order: the generic words first, then a module name. A line
        // such as "sleep 5 x" has the wrong word count, so it falls through to the module lookup
        // and fails as "unknown step".
        if (w[0] == "sleep" && w.size() == 2) {
            uint64_t ms = 0;
            if (!number(w[1], &ms)) {
                return "bad time";
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return {};
        }
        if (w[0] == "conf") {
            return conf(w);
        }
        if (w[0] == "called" || w[0] == "notcalled") {
            return called(w);
        }
        if (w[0] == "file" && w.size() == 4) {
            return file(w);
        }
        if (w[0] == "log" && w.size() == 3 && w[1] == "contains") {
            // The text may show up on the manager's console output or in its log file, so both are
            // polled for up to 3 s.
            auto has = [&] {
                return mng_.output().find(w[2]) != std::string::npos ||
                       mng_.sandbox().read_file("/data/app/log/q19.log").find(w[2]) != std::string::npos;
            };
            if (!wait_for(has, 3000ms)) {
                return "neither the manager's output nor its log file holds \"" + w[2] + "\"";
            }
            return {};
        }
        // A module step needs a verb after the module name. A single word therefore never resolves
        // to a module.
        int mod = w.size() >= 2 ? vt_mod_id_from_name(w[0].c_str()) : -1;
        if (mod < 1 || mod > 6) {
            return "unknown step";
        }
        return module_step(static_cast<uint32_t>(mod), w);
    }

    std::string module_step(uint32_t mod, const std::vector<std::string> &w)
    {
        Peer &peer = mng_.peer(mod);
        uint64_t id = 0;
        const std::string &verb = w[1];
        if (verb == "ask" || verb == "answer") {
            Payload p;
            std::string err;
            if (w.size() < 3 || !number(w[2], &id) || !items(w, 3, &p, &err)) {
                return "bad " + verb + ": " + err;
            }
            // Each ask gets a new act_id, starting at 5001. An answer reuses the act_id of the
            // last ask this module was seen to receive in an "expect" line, or 0 if it has
            // received none.
            uint32_t act = verb == "ask" ? ++next_act_ : last_ask_in_[mod];
            if (verb == "ask") {
                // The act_id is recorded so that "expect" can check that the manager answers each
                // ask exactly once.
                outstanding_.push_back(act);
            }
            int rc = verb == "ask" ? peer.ask(act, static_cast<uint32_t>(id), p.data())
                                   : peer.answer(act, static_cast<uint32_t>(id), p.data());
            return rc == 0 ? std::string() : "the ring refused the packet";
        }
        if (verb == "rule") {
            uint64_t answer = 0;
            Payload p;
            std::string err;
            if (w.size() < 4 || !number(w[2], &id) || !number(w[3], &answer) || !items(w, 4, &p, &err)) {
                return "bad rule: " + err;
            }
            // Installs an automatic reply: whenever this module receives packet `id`, it answers
            // with packet `answer` and these items.
            peer.respond(PeerRule::answer(static_cast<uint32_t>(id), static_cast<uint32_t>(answer), p.data()));
            return {};
        }
        if (verb == "none") {
            // Nothing at all reaches the module within the window.
            uint64_t ms = 300;
            // Takes at most one optional window in milliseconds; the default is 300.
            if (w.size() > 3 || (w.size() == 3 && !number(w[2], &ms))) {
                return "none [MS]";
            }
            auto got = peer.recv(std::chrono::milliseconds(ms));
            return got ? "expected nothing within " + std::to_string(ms) + " ms, got " + describe(*got)
                       : std::string();
        }
        if (verb == "skip") {
            // A packet whose place among the module's packets is not fixed
            // (one conversation's traffic racing another's): it must come.
            uint64_t ms = 300;
            if (w.size() < 3 || !number(w[2], &id) || (w.size() >= 4 && !number(w[3], &ms))) {
                return "bad skip";
            }
            // `recv_if` takes the first packet with this id, wherever it sits in the module's
            // queue, and leaves the other packets in place.
            auto got =
                peer.recv_if([&](const PeerPacket &p) { return p.cmd_id == id; }, std::chrono::milliseconds(ms));
            return got ? std::string() : "no packet " + std::to_string(id) + " to skip within " + std::to_string(ms) + " ms";
        }
        if (verb == "expect") {
            return expect(mod, peer, w);
        }
        return "unknown module step \"" + verb + "\"";
    }

    std::string expect(uint32_t mod, Peer &peer, const std::vector<std::string> &w)
    {
        // Without "within", an expected packet may take up to 2000 ms to arrive.
        uint64_t id = 0, size = 0, within = 2000;
        bool have_size = false, zeros = false, anyorder = false;
        size_t i = 3;
        if (w.size() < 3 || !number(w[2], &id)) {
            return "bad expect";
        }
        std::vector<std::string> rest;
        for (; i < w.size(); ++i) {
            // Options may appear anywhere after the id. Every other word is a payload item, so a
            // "size" with no number after it is parsed as an item and fails there.
            if (w[i] == "size" && i + 1 < w.size() && number(w[i + 1], &size)) {
                have_size = true;
                ++i;
            } else if (w[i] == "within" && i + 1 < w.size() && number(w[i + 1], &within)) {
                ++i;
            } else if (w[i] == "zeros") {
                zeros = true;
            } else if (w[i] == "anyorder") {
                anyorder = true;
            } else {
                rest.push_back(w[i]);
            }
        }
        Payload p;
        std::string err;
        if (!items(rest, 0, &p, &err)) {
            return "bad expect: " + err;
        }
        // The packet must be the next one the module got, unless the line says
        // its place among the module's packets is free.
        auto got = anyorder ? peer.recv_cmd(static_cast<uint32_t>(id), std::chrono::milliseconds(within))
                            : peer.recv(std::chrono::milliseconds(within));
        if (!got) {
            auto all = peer.received();
            std::string seen;
            // Lists at most the last five packets the module received, to show what came instead.
            for (size_t k = all.size() > 5 ? all.size() - 5 : 0; k < all.size(); ++k) {
                seen += "\n    " + describe(all[k]);
            }
            return "no packet " + std::to_string(id) + " within " + std::to_string(within) + " ms" +
                   (seen.empty() ? std::string(" (nothing arrived)") : "; last arrivals:" + seen);
        }
        // The packet that arrived out of turn has already been taken from the queue. Up to eight
        // more queued packets are drained and listed after it to show the order.
        if (got->cmd_id != id) {
            std::string then;
            for (int k = 0; k < 8; ++k) {
                auto more = peer.recv(0ms);
                if (!more) {
                    break;
                }
                then += "\n    then " + describe(*more);
            }
            return "expected " + std::to_string(id) + " next, arrived " + describe(*got) + then;
        }
        const Bytes &want = p.data();
        bool ok = true;
        // With "size", the length must match exactly and the items only fix a prefix. For example,
        // "expect 48 size 8 --u8 1" checks the first byte and a total of 8 bytes.
        if (have_size && got->data.size() != size) {
            ok = false;
        }
        // Without "size", any given items must make up the whole payload. With no items at all, a
        // packet of any length passes.
        if (!have_size && !want.empty() && got->data.size() != want.size()) {
            ok = false;
        }
        if (got->data.size() < want.size() || !std::equal(want.begin(), want.end(), got->data.begin())) {
            ok = false;
        }
        if (zeros && std::any_of(got->data.begin(), got->data.end(), [](uint8_t b) { return b != 0; })) {
            ok = false;
        }
        // The act_id bookkeeping runs before a content mismatch is reported. An answer with wrong
        // content still uses up its ask.
        if (got->cmd_type == VT_CMD_TYPE_ANSWER) {
            // Every answer belongs to one ask of this transcript, and comes once.
            auto it = std::find(outstanding_.begin(), outstanding_.end(), got->act_id);
            if (it == outstanding_.end()) {
                return "act_id " + std::to_string(got->act_id) + " answers no open ask: " + describe(*got);
            }
            outstanding_.erase(it);
        }
        if (got->cmd_type == VT_CMD_TYPE_ASK) {
            // A later "answer" line from this module replies to this act_id.
            last_ask_in_[mod] = got->act_id;
        }
        if (!ok) {
            std::ostringstream os;
            os << "expected " << id;
            if (have_size) {
                os << " size " << size;
            }
            if (!want.empty()) {
                os << " [" << hex(want) << "]";
            }
            if (zeros) {
                os << " zeros";
            }
            os << "\n  arrived " << describe(*got);
            return os.str();
        }
        return {};
    }

    std::string conf(const std::vector<std::string> &w)
    {
        if (w.size() != 3) {
            return "conf PATH JSON";
        }
        json_error_t jerr;
        // A value that is not JSON, such as a bare word, becomes a JSON string. For example,
        // "debug" compares equal to "\"debug\"".
        json_t *want = json_loads(w[2].c_str(), JSON_DECODE_ANY, &jerr);
        if (want == nullptr) {
            want = json_string(w[2].c_str()); // a bare word is a text value
        }
        std::string seen = "(no file)";
        bool ok = wait_for(
            [&] {
                // The file is reloaded on every poll for up to 6 s, because the manager saves it
                // some time after the change. `seen` keeps the last value read, for the message.
                json_t *root = json_load_file(mng_.sandbox().path("/data/app/conf/q19.cfg").c_str(), 0, &jerr);
                if (root == nullptr) {
                    return false;
                }
                // `w[1]` is a dotted path into the saved configuration, as used by the "@conf"
                // option.
                json_t *v = config_value(root, w[1]);
                bool eq = v != nullptr && json_equal(v, want);
                char *text = v != nullptr ? json_dumps(v, JSON_ENCODE_ANY | JSON_COMPACT) : nullptr;
                seen = text != nullptr ? text : "(missing)";
                free(text);
                json_decref(root);
                return eq;
            },
            6000ms);
        json_decref(want);
        return ok ? std::string() : "saved " + w[1] + " is " + seen + ", expected " + w[2];
    }

    std::string called(const std::vector<std::string> &w)
    {
        if (w.size() < 2) {
            return "called PROG ARG...";
        }
        std::vector<std::string> want(w.begin() + 1, w.end());
        // The "$root" part is replaced by the sandbox root and the "/" after it is kept. For
        // example, "$root/etc/x" becomes the root followed by "/etc/x".
        for (std::string &a : want) { // "$root/x" names a path under the sandbox root
            if (a.rfind("$root/", 0) == 0) {
                a = mng_.sandbox().root() + a.substr(5);
            }
        }
        // "notcalled" is checked at once, with no waiting. It fails on any call of the program
        // seen so far, whatever the arguments.
        if (w[0] == "notcalled") {
            auto calls = mng_.sandbox().calls(w[1]);
            return calls.empty() ? std::string() : w[1] + " was called " + std::to_string(calls.size()) + " times";
        }
        // Calls of one program are matched in order: each line finds a call
        // after the one the previous line of that program matched.
        size_t &from = called_from_[w[1]];
        bool ok = wait_for(
            [&] {
                auto calls = mng_.sandbox().calls(w[1]);
                auto it = std::find(calls.begin() + static_cast<long>(std::min(from, calls.size())), calls.end(), want);
                if (it == calls.end()) {
                    return false;
                }
                from = static_cast<size_t>(it - calls.begin()) + 1;
                return true;
            },
            6000ms);
        if (ok) {
            return {};
        }
        std::string seen;
        for (const auto &c : mng_.sandbox().calls(w[1])) {
            seen += "\n    ";
            for (const auto &a : c) {
                seen += a + " ";
            }
        }
        return "no such call of " + w[1] + (from > 0 ? " after the one matched before" : "") + (seen.empty() ? std::string(" (never called)") : "; calls:" + seen);
    }

    std::string file(const std::vector<std::string> &w)
    {
        bool contains = w[2] == "contains";
        if (!contains && w[2] != "lacks") {
            return "file PATH contains|lacks TEXT";
        }
        // "contains" waits up to 2 s for the text. "lacks" is checked only at once, since waiting
        // could only confirm an absence at one moment.
        bool ok = wait_for(
            [&] {
                bool has = mng_.sandbox().read_file(w[1]).find(w[3]) != std::string::npos;
                return has == contains;
            },
            contains ? 2000ms : 0ms);
        return ok ? std::string() : w[1] + (contains ? " lacks \"" : " holds \"") + w[3] + "\"";
    }

    MngHarness &mng_;
    // Asks sent by the transcript get act_ids from 5001 up.
    uint32_t next_act_ = 5000;
    std::vector<uint32_t> outstanding_; // act_ids of asks not answered yet
    // Indexed by module id 1 to 6: the act_id of the last ask each module received.
    uint32_t last_ask_in_[7] = {};
    std::map<std::string, size_t> called_from_; // per program: calls already matched
};

// The manager's options for a transcript's '@' lines.
bool options_for(const Transcript &t, MngOptions *opts, std::string *err)
{
    // Later "@conf" lines for the same path replace earlier ones. The edits are applied to the
    // factory configuration in the map's sorted path order.
    std::map<std::string, std::string> conf_edits;
    for (const auto &o : t.options) {
        const auto &w = o.words;
        if (w[0] == "@hw" && w.size() == 2) {
            // Reads the board file etc/hw/<name>.sys from the source tree and passes its text as
            // the manager's hardware description.
            opts->hw = read_source_file("etc/hw/" + w[1] + ".sys");
        } else if (w[0] == "@conf" && w.size() == 3) {
            conf_edits[w[1]] = w[2];
        } else if (w[0] == "@startup") {
            // handled by the player
        } else if (w[0] == "@file" && w.size() == 3) {
            opts->files.emplace_back(w[1], w[2]);
        } else if (w[0] == "@script" && w.size() == 2) {
            opts->scripts.push_back(w[1]);
        } else {
            *err = t.path + ":" + std::to_string(o.number) + ": unknown option";
            return false;
        }
    }
    if (!conf_edits.empty()) {
        bool ok = true;
        opts->config = factory_config([&](json_t *root) {
            for (const auto &[path, value] : conf_edits) {
                // Every edit is applied even after one fails. `ok` records whether any edit
                // failed.
                ok = config_set(root, path, value) && ok;
            }
        });
        if (!ok) {
            *err = t.path + ": an @conf path or value is not valid";
            return false;
        }
    }
    return true;
}

std::vector<std::string> families()
{
    std::vector<std::string> out;
    std::error_code ec;
    // A missing directory fills `ec` instead of throwing, which yields no families and no tests.
    for (const auto &e : std::filesystem::directory_iterator(kDir, ec)) {
        if (e.is_directory()) {
            out.push_back(e.path().filename().string());
        }
    }
    // Sorting fixes the test order, since directory iteration order is unspecified. Each name is
    // used as a test name, so it may hold only letters, digits and underscores.
    std::sort(out.begin(), out.end());
    return out;
}

class Transcripts : public ::testing::TestWithParam<std::string>
{
};

TEST_P(Transcripts, PlayAgainstTheManager)
{
    // Each transcript gets a fresh manager, so none depends on another's changes.
    // MNG_TRANSCRIPT=text plays only the files whose path holds the text.
    const char *only = std::getenv("MNG_TRANSCRIPT");
    // A file that fails to load, or whose options fail, is reported, and the family goes on with
    // its next file. A manager that cannot start ends the whole family's test.
    for (const auto &path : transcript_files(kDir + "/" + GetParam())) {
        if (only != nullptr && path.find(only) == std::string::npos) {
            continue;
        }
        Transcript t;
        MngOptions opts;
        std::string err;
        if (!transcript_load(path, &t, &err) || !options_for(t, &opts, &err)) {
            ADD_FAILURE() << err;
            continue;
        }
        MngHarness mng;
        ASSERT_TRUE(mng.start(opts)) << path;
        Player player(mng);
        player.play(t);
        // A transcript also fails if the manager exited during it, even when every line matched.
        EXPECT_TRUE(mng.running()) << path << ": the manager ended";
    }
}

// The managers save 200 ms after a change instead of 3 s: "conf" lines wait
// for the save, and nothing in a transcript depends on the longer period.
[[maybe_unused]] const bool kShortFlush = setenv("MNG_CONF_FLUSH_TICKS", "2", 1) == 0;

// The test for each family is named after its directory, for example
// Families/Transcripts.PlayAgainstTheManager/<family>.
INSTANTIATE_TEST_SUITE_P(Families, Transcripts, ::testing::ValuesIn(families()),
                         [](const auto &info) { return info.param; });
} // namespace

namespace
{
// The driver itself: a wrong expectation fails and names the file's line,
// what was expected and what arrived.
TEST(TranscriptDriver, AWrongExpectationFailsNamingTheLine)
{
    Transcript t;
    t.path = "wrong.t";
    std::string err;
    // The two steps are built by hand, numbered 1 and 2, with no file. The expect line asks for
    // one byte, 99, where an answer 48 arrives.
    for (const char *text : {"cgi ask 26", "cgi expect 48 --u8 99"}) {
        t.steps.push_back({static_cast<int>(t.steps.size()) + 1, text, transcript_words(text, &err)});
    }
    MngHarness mng;
    ASSERT_TRUE(mng.start());
    Player player(mng);
    // The failure that `play` adds is caught as non-fatal. Its message must contain this text,
    // with 99 printed in hex as 63.
    EXPECT_NONFATAL_FAILURE(player.play(t),
                            "wrong.t:2: cgi expect 48 --u8 99\n  expected 48 [63]\n  arrived answer 48");
}

TEST(TranscriptDriver, WordsAndQuotes)
{
    std::string err;
    // A "#" outside quotes starts a comment that is dropped. Double quotes group "a b" into one
    // word and are removed.
    EXPECT_EQ(transcript_words("file /etc/x contains \"a b\" # note", &err),
              (std::vector<std::string>{"file", "/etc/x", "contains", "a b"}));
    EXPECT_EQ(transcript_words("log contains \"say \\\"hi\\\"\"", &err),
              (std::vector<std::string>{"log", "contains", "say \"hi\""}));
    // An unclosed quote yields no words at all, and the reason is put in `err`.
    EXPECT_TRUE(transcript_words("x \"open", &err).empty());
    EXPECT_EQ(err, "unterminated quote");
}
} // namespace
