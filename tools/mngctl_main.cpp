// mngctl: the peer simulator as a command-line tool. Sends an ask as a chosen
// module and prints the answer, listens as a module, or shows the rings.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "cmd_parsers/req_tables.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"
#include "framework/vt_share_data.h"
#include "tools/peer/command_list.h"
#include "tools/peer/fields.h"
#include "tools/peer/monitor.h"
#include "tools/peer/payload.h"
#include "tools/peer/peer.h"
#include "tools/peer/reference.h"
#include "tools/peer/rings.h"
#include "tools/peer/trace_reader.h"
#include "tools/peer/watch.h"

namespace
{
// Process exit statuses, as listed at the end of the help text. usage() returns EXIT_USAGE, so
// each parser can return its result directly.
enum : int { EXIT_OK = 0, EXIT_NO_ANSWER = 1, EXIT_USAGE = 2 };

// Seconds that ask waits for its answer when --wait is not given.
constexpr double kDefaultWaitSec = 3.0;

const char kHelp[] =
    "usage: mngctl [--root DIR] [--json] --as MODULE ask CMD_ID|NAME [--act N] [PAYLOAD...] [--wait SECONDS]\n"
    "       mngctl [--root DIR] [--json] --as MODULE listen [--count N] [--answer CMD:ANSWER_ID:RESULT]...\n"
    "                                                      [--wait SECONDS]\n"
    "       mngctl [--root DIR] [--json] monitor [--module MODULE] [--cmd CMD_ID|NAME]... [--count N]\n"
    "                                            [--wait SECONDS]\n"
    "       mngctl [--root DIR] rings\n"
    "       mngctl [--root DIR] watch [--count N]\n"
    "       mngctl list [--family FAMILY]\n"
    "       mngctl docs protocol|configuration [--factory FILE]\n"
    "       mngctl --help\n"
    "\n"
    "Talks to the manager over its shared-memory rings as one of the six modules.\n"
    "\n"
    "  --root DIR       the root the rings are keyed under (default: $MNG_ROOT, else /)\n"
    "  --as MODULE      the module to act as: gnss, dsm, misc, file, ui, cgi or 1..6\n"
    "  --json           print each packet as one JSON object per line (for scripts)\n"
    "\n"
    "  NOTE: attaching as a module takes that module's place on its rings. While\n"
    "  mngctl runs, packets the manager sends to that module are consumed by\n"
    "  mngctl and never reach the real module process.\n"
    "\n"
    "ask CMD_ID   send an ask with command id CMD_ID (or its NAME, e.g. get_pdop_mask:\n"
    "             a name of several families takes the family of --as) and print the answer that comes\n"
    "             back to the module with the same act_id: its header fields, then\n"
    "             the payload's fields by name (\"  name: value\", a set result as\n"
    "             \"  NAME: result N\") where the answer has a layout of that size,\n"
    "             else the payload as hex and as 32-bit words. Other packets that\n"
    "             arrive meanwhile are shown on standard error.\n"
    "  --act N          the ask's act_id (default 1; 0xffffffff = no answer expected)\n"
    "  --wait SECONDS   how long to wait for the answer (default 3; 0 = send only)\n"
    "  payload items, concatenated in order (native byte order):\n"
    "    --u8 N  --u16 N  --u32 N  --i32 N   integers (decimal or 0x hex)\n"
    "    --f32 X  --f64 X                    floating point\n"
    "    --str TEXT                          the text's bytes, no terminator\n"
    "    --strn WIDTH TEXT                   TEXT in a zero-padded field of WIDTH bytes\n"
    "    --hex HEX                           raw bytes, e.g. 0a0b or \"0a 0b\"\n"
    "  example: mngctl --as cgi ask 26 --wait 2\n"
    "  example: mngctl --root /tmp/sb --as cgi ask 25 --act 7 --u8 12\n"
    "\n"
    "listen       print every packet the manager sends to the module until\n"
    "             interrupted, N packets came, or SECONDS passed.\n"
    "  --count N        stop after N packets\n"
    "  --answer CMD:ANSWER_ID:RESULT\n"
    "                   answer every ask with command id CMD by answer id ANSWER_ID\n"
    "                   with the 32-bit result word RESULT and the ask's act_id\n"
    "                   (repeatable; notifications are never answered)\n"
    "  --wait SECONDS   stop after SECONDS\n"
    "  example: mngctl --as gnss listen --answer 44:7:1\n"
    "  example: mngctl --as dsm listen --count 3 --wait 10\n"
    "\n"
    "monitor      print every packet the manager receives and sends, on every ring,\n"
    "             as it goes: time, direction, module, type, act_id, command id and\n"
    "             name, length, and the payload's fields by name where the row has\n"
    "             an answer layout (hex otherwise). Takes no module's place: the\n"
    "             manager copies its packets to a trace of their own only while a\n"
    "             monitor is attached. May start before the manager (then the\n"
    "             start-up shows too). A monitor that falls behind loses trace\n"
    "             packets, never slows the manager, and says how many it lost.\n"
    "  --module MODULE  only packets to or from MODULE\n"
    "  --cmd CMD_ID|NAME\n"
    "                   only packets with that command id, and the answers to\n"
    "                   asks with it (repeatable; a name of the list or an owner\n"
    "                   command such as SET_PDOP_MASK)\n"
    "  --count N        stop after N packets shown\n"
    "  --wait SECONDS   stop after SECONDS\n"
    "  example: mngctl --root /tmp/sb monitor --module cgi\n"
    "  example: mngctl --json monitor --cmd get_pdop_mask --count 2\n"
    "\n"
    "rings        print the write index, read index, ready flag and depth of the\n"
    "             twelve command rings, the offsets of the seven log rings and the\n"
    "             state of the packet trace.\n"
    "             Reads only: creates, resets and takes nothing.\n"
    "  example: mngctl --root /tmp/sb rings\n"
    "\n"
    "watch        print the shared data area decoded (receiver identity, work mode\n"
    "             with its datalinks, base mode and record state by name, the state\n"
    "             of links 0..3, mobile parameters, base position) once a second\n"
    "             until interrupted; a line that changed since the last print\n"
    "             starts with '*'.\n"
    "  --count N        stop after N prints\n"
    "\n"
    "list         print every command id the manager serves: id, family, name,\n"
    "             shape, answer id, answer size (- when it varies) and the answer's\n"
    "             layout (- when it is shown as hex).\n"
    "  --family F       only family F (cgi, dsm, ui, dev, file, gnss, misc)\n"
    "\n"
    "docs         print the protocol reference (docs/protocol.md) or the\n"
    "             configuration reference (docs/configuration.md), generated from\n"
    "             the registered tables and the configuration schema.\n"
    "  --factory FILE   the factory configuration the configuration reference\n"
    "                   runs the request rows' accessors against (default\n"
    "                   etc/default.cfg, from the source tree)\n"
    "  example: mngctl docs protocol > docs/protocol.md\n"
    "\n"
    "exit status: 0 success; 1 no answer in time (or the ask could not be sent,\n"
    "or listen stopped by --wait before --count packets came); 2 bad usage.\n";

// Set by on_signal and polled by the waiting loops of ask, listen, monitor and watch, which stop
// at their next check. volatile sig_atomic_t is the type a signal handler may write.
volatile std::sig_atomic_t g_stop = 0;

void on_signal(int)
{
    g_stop = 1;
}

// Returns EXIT_USAGE so that callers can write "return usage(...)".
int usage(const std::string &msg)
{
    fprintf(stderr, "mngctl: %s\n(see mngctl --help)\n", msg.c_str());
    return EXIT_USAGE;
}

// Accepts a whole number of seconds from 0 up to one year. "2.5" gives 2.5, while "", "2s", "-1",
// "nan" and "1e9" are refused. NaN is caught because !(v >= 0) is true for it.
bool parse_seconds(const std::string &text, double *out)
{
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0) || v > 86400.0 * 365) {
        return false;
    }
    *out = v;
    return true;
}

// Rounds to the nearest millisecond: 2.5 s gives 2500 ms, 0.0004 s gives 0 ms and 0.0015 s gives 2
// ms.
Peer::ms to_ms(double sec)
{
    return Peer::ms(static_cast<long long>(sec * 1000.0 + 0.5));
}

// Filled by main. root ends up as the resolved root path, mod stays -1 unless --as named a module,
// and verb is the first word that does not start with '-'.
struct Options {
    std::string root;
    bool json = false;
    int mod = -1;
    std::string verb;
    std::vector<std::string> args; // the verb's own arguments
};

// Indexes s_app_names without a check; callers pass ids that came from peer_module_id via --as.
std::string mod_name(uint32_t id)
{
    return s_app_names[id].name;
}

// One packet as a JSON object on one line; the command's name where the list
// has it, the payload's fields where it has a layout.
std::string packet_json(const std::string &to, const PeerPacket &p, const CommandEntry *asked, const req_layout *fields)
{
    // Two lowercase hex digits per payload byte; b holds the two digits and the terminator.
    std::string hex;
    char b[4];
    for (uint8_t c : p.data) {
        snprintf(b, sizeof(b), "%02x", c);
        hex += b;
    }
    char head[256];
    // Any packet type other than an ask is labelled "answer".
    snprintf(head, sizeof(head), "{\"to\":\"%s\",\"type\":\"%s\",\"act_id\":%u,\"cmd_id\":%u,\"cmd_len\":%u",
             to.c_str(), p.cmd_type == VT_CMD_TYPE_ASK ? "ask" : "answer", p.act_id, p.cmd_id, p.cmd_len);
    std::string out = head;
    if (asked != nullptr) {
        out += ",\"answers\":\"" + asked->verb + "\"";
    }
    // A payload of exactly four bytes is also shown as one 32-bit word.
    if (p.data.size() == 4) {
        out += ",\"word\":" + std::to_string(p.word(0));
    }
    // fields is the layout that print_packet chose. It is null when there is no asked command or
    // no layout for this answer, and then only the hex describes the payload.
    if (fields != nullptr) {
        out += ",\"fields\":" + fields_json(*fields, p.data.data());
    }
    return out + ",\"hex\":\"" + hex + "\"}\n";
}

void print_packet(const Options &o, const PeerPacket &p, const CommandEntry *asked, FILE *to)
{
    // Field decoding needs the command that was asked. Packets printed with a null asked get the
    // plain formatted form, or JSON without fields.
    const req_layout *fields = asked != nullptr ? answer_fields(asked->id, p) : nullptr;
    if (o.json) {
        fputs(packet_json(mod_name(o.mod), p, asked, fields).c_str(), to);
        return;
    }
    std::string text = peer_format_packet("mng -> " + mod_name(o.mod) + ":", p);
    if (fields == nullptr) {
        fputs(text.c_str(), to);
        return;
    }
    // Only the first line of the formatted packet is kept, and the decoded fields take the place
    // of its remaining lines.
    fputs(text.substr(0, text.find('\n') + 1).c_str(), to); // the header line
    // kLayoutResult is compared by address. A bare result word is shown as the command's name
    // followed by the word.
    if (fields == &kLayoutResult) {
        fprintf(to, "  %s: result %u\n", asked->verb.c_str(), p.word(0));
    } else {
        fputs(fields_text(*fields, p.data.data()).c_str(), to);
    }
}

int run_ask(const Options &o)
{
    if (o.mod < 0) {
        return usage("ask needs --as MODULE");
    }
    // The arguments are copied because payload_parse_item works on a char* array. store must
    // outlive argv, which points into its strings.
    std::vector<char *> argv;
    std::vector<std::string> store = o.args;
    for (std::string &s : store) {
        argv.push_back(s.data());
    }
    int argc = static_cast<int>(argv.size());
    uint64_t cmd = 0, act = 1;
    double wait = kDefaultWaitSec;
    bool have_cmd = false;
    Payload payload;
    // i only advances inside the branches, each by the number of words it consumed.
    for (int i = 0; i < argc;) {
        std::string a = argv[i];
        std::string err;
        // There are three outcomes. True means a payload item was taken and i moved past it. False
        // with err set means a payload item had a bad value. False with err empty means the word
        // is something else and is handled below.
        if (payload_parse_item(argc, argv.data(), &i, &payload, &err)) {
            continue;
        }
        if (!err.empty()) {
            return usage(err);
        }
        if (a == "--act" || a == "--wait") {
            if (i + 1 >= argc) {
                return usage(a + " needs a value");
            }
            std::string v = argv[i + 1];
            // --act takes any 32-bit value. --wait goes through parse_seconds, so 0 is allowed and
            // means send only.
            if (a == "--act" ? !parse_uint(v, UINT32_MAX, &act) : !parse_seconds(v, &wait)) {
                return usage(a + ": bad value '" + v + "'");
            }
            i += 2;
        } else if (!have_cmd && !a.empty() && a[0] != '-') {
            // A word starting with a digit is a numeric id. Anything else is a name, resolved with
            // the --as module's name, so a name shared by several families picks that module's
            // family.
            if (a[0] >= '0' && a[0] <= '9') {
                if (!parse_uint(a, UINT32_MAX, &cmd)) {
                    return usage("bad CMD_ID '" + a + "'");
                }
            } else {
                std::string why;
                const CommandEntry *e = command_by_verb(a, o.mod >= 0 ? mod_name(o.mod) : "", &why);
                if (e == nullptr) {
                    return usage(why);
                }
                cmd = e->id;
            }
            have_cmd = true;
            ++i;
        } else {
            return usage("unexpected argument '" + a + "' for ask");
        }
    }
    if (!have_cmd) {
        return usage("ask needs CMD_ID");
    }
    // The whole concatenated payload must fit in one packet's data.
    if (payload.data().size() > VT_CMD_DAT_MAX) {
        return usage("payload of " + std::to_string(payload.data().size()) + " bytes is longer than 7168");
    }

    Peer peer;
    if (peer.attach(static_cast<uint32_t>(o.mod)) != 0) {
        fprintf(stderr, "mngctl: cannot attach the rings of %s\n", mod_name(o.mod).c_str());
        return EXIT_NO_ANSWER;
    }
    // A non-zero result from ask is reported as a full ring from the module to mng, and nothing is
    // waited for.
    if (peer.ask(static_cast<uint32_t>(act), static_cast<uint32_t>(cmd), payload) != 0) {
        fprintf(stderr, "mngctl: the ring from %s to mng is full; nothing sent\n", mod_name(o.mod).c_str());
        return EXIT_NO_ANSWER;
    }
    if (wait == 0) {
        return EXIT_OK;
    }
    // Looked up by id so the answer can be decoded by field name; a null entry only loses that
    // decoding.
    const CommandEntry *asked = command_by_id(static_cast<uint32_t>(cmd));
    Peer::Clock::time_point deadline = Peer::Clock::now() + to_ms(wait);
    // Each receive waits at most 100 ms, so a signal or the deadline is noticed soon.
    while (g_stop == 0) {
        auto left = std::chrono::duration_cast<Peer::ms>(deadline - Peer::Clock::now());
        if (left.count() <= 0) {
            break;
        }
        std::optional<PeerPacket> p = peer.recv(std::min(left, Peer::ms(100)));
        if (!p) {
            continue;
        }
        // The answer is matched by type and act_id alone; its command id is not compared.
        if (p->cmd_type == VT_CMD_TYPE_ANSWER && p->act_id == act) {
            print_packet(o, *p, asked, stdout);
            return EXIT_OK;
        }
        // Any other packet goes to stderr without field decoding, which keeps stdout for the
        // answer alone.
        fputs("(not the answer) ", stderr);
        print_packet(o, *p, nullptr, stderr);
    }
    // Reached on the deadline or after a signal; both exit with 1.
    fprintf(stderr, "mngctl: no answer to ask %u (act_id %u) within %g s\n", static_cast<uint32_t>(cmd),
            static_cast<uint32_t>(act), wait);
    return EXIT_NO_ANSWER;
}

bool parse_answer_rule(const std::string &rule_text, PeerRule *rule)
{
    // Splits "CMD:ANSWER_ID:RESULT" at its first two colons, so "44:7:1" gives cmd 44, answer id 7
    // and result 1. Fewer than two colons, a part that is not a number up to UINT32_MAX, or a cmd
    // equal to PeerRule::kAnyCmd is refused.
    size_t c1 = rule_text.find(':');
    // If the first colon is missing, c2 stays npos and the rule is refused.
    size_t c2 = c1 == std::string::npos ? c1 : rule_text.find(':', c1 + 1);
    if (c2 == std::string::npos) {
        return false;
    }
    uint64_t cmd = 0, ans = 0, res = 0;
    if (!parse_uint(rule_text.substr(0, c1), UINT32_MAX, &cmd) || cmd == PeerRule::kAnyCmd ||
        !parse_uint(rule_text.substr(c1 + 1, c2 - c1 - 1), UINT32_MAX, &ans) ||
        !parse_uint(rule_text.substr(c2 + 1), UINT32_MAX, &res)) {
        return false;
    }
    *rule = PeerRule::result(static_cast<uint32_t>(cmd), static_cast<uint32_t>(ans), static_cast<uint32_t>(res));
    return true;
}

int run_listen(const Options &o)
{
    if (o.mod < 0) {
        return usage("listen needs --as MODULE");
    }
    uint64_t count = 0;
    double wait = 0;
    std::vector<PeerRule> rules;
    // Every listen option takes a value, so the arguments are read in pairs. --answer may repeat,
    // and each one adds a rule.
    for (size_t i = 0; i < o.args.size(); i += 2) {
        const std::string &a = o.args[i];
        if (a != "--count" && a != "--answer" && a != "--wait") {
            return usage("unexpected argument '" + a + "' for listen");
        }
        if (i + 1 >= o.args.size()) {
            return usage(a + " needs a value");
        }
        const std::string &v = o.args[i + 1];
        PeerRule r;
        // --count and --wait must be above 0. Leaving them out keeps 0, which means no packet
        // limit and no time limit.
        bool ok = a == "--count"  ? parse_uint(v, UINT32_MAX, &count) && count > 0
                  : a == "--wait" ? parse_seconds(v, &wait) && wait > 0
                                  : parse_answer_rule(v, &r);
        if (!ok) {
            return usage(a + ": bad value '" + v + "'");
        }
        if (a == "--answer") {
            rules.push_back(r);
        }
    }

    Peer peer;
    std::mutex out_mutex;
    const std::string who = "mng -> " + mod_name(o.mod) + ":";
    // Callbacks and answer rules are set before attach. The mutex keeps a printed packet and an
    // answer line from interleaving.
    peer.on_packet([&](const Peer &, const PeerPacket &p) {
        std::lock_guard<std::mutex> lock(out_mutex);
        print_packet(o, p, nullptr, stdout);
        fflush(stdout);
    });
    // rc is non-zero when the answer could not be put on the ring, as the printed note says.
    peer.on_answer([&](const Peer &, const PeerPacket &p, int rc) {
        std::lock_guard<std::mutex> lock(out_mutex);
        printf("  answered: act_id=%u cmd_id=%u result=%u%s\n", p.act_id, p.cmd_id, p.word(0),
               rc == 0 ? "" : " (not sent: ring full)");
        fflush(stdout);
    });
    for (const PeerRule &r : rules) {
        peer.respond(r);
    }
    if (peer.attach(static_cast<uint32_t>(o.mod)) != 0) {
        fprintf(stderr, "mngctl: cannot attach the rings of %s\n", mod_name(o.mod).c_str());
        return EXIT_NO_ANSWER;
    }
    uint64_t seen = 0;
    // With wait 0 this deadline is already past, but it is never read, since the loop checks it
    // only when wait > 0.
    Peer::Clock::time_point deadline = Peer::Clock::now() + to_ms(wait);
    // recv is given at most 100 ms, less near the deadline, so signals and the deadline are
    // noticed promptly. seen counts each packet that recv returns.
    while (g_stop == 0 && (count == 0 || seen < count)) {
        Peer::ms step(100);
        if (wait > 0) {
            auto left = std::chrono::duration_cast<Peer::ms>(deadline - Peer::Clock::now());
            if (left.count() <= 0) {
                break;
            }
            step = std::min(step, left);
        }
        if (peer.recv(step)) {
            ++seen;
        }
    }
    peer.detach(); // answers due now are sent before the reader stops
    // A shortfall counts as failure only when --count was given and the run ended on its deadline
    // rather than on a signal.
    if (count > 0 && seen < count && g_stop == 0) {
        fprintf(stderr, "mngctl: %llu of %llu packets came within %g s\n", static_cast<unsigned long long>(seen),
                static_cast<unsigned long long>(count), wait);
        return EXIT_NO_ANSWER;
    }
    return EXIT_OK;
}

int run_monitor(const Options &o)
{
    MonitorFilter filter;
    uint64_t count = 0;
    double wait = 0;
    // Like listen, every monitor option takes a value and the arguments are read in pairs.
    for (size_t i = 0; i < o.args.size(); i += 2) {
        const std::string &a = o.args[i];
        if (a != "--module" && a != "--cmd" && a != "--count" && a != "--wait") {
            return usage("unexpected argument '" + a + "' for monitor");
        }
        if (i + 1 >= o.args.size()) {
            return usage(a + " needs a value");
        }
        const std::string &v = o.args[i + 1];
        bool ok = true;
        if (a == "--module") {
            // A module name that peer_module_id refuses gives a negative id and a usage error.
            ok = (filter.mod = peer_module_id(v)) >= 0;
        } else if (a == "--cmd") {
            // One --cmd value may stand for several ids, and all of them are added. Repeated --cmd
            // options widen the set.
            std::set<uint32_t> ids = monitor_cmd_ids(v);
            ok = !ids.empty();
            filter.cmd_ids.insert(ids.begin(), ids.end());
        } else {
            ok = a == "--count" ? parse_uint(v, UINT32_MAX, &count) && count > 0 : parse_seconds(v, &wait) && wait > 0;
        }
        if (!ok) {
            return usage(a + ": bad value '" + v + "'");
        }
    }

    TraceReader trace;
    std::string why;
    // On failure the reader's own reason is printed and the exit status is 1.
    if (trace.attach("", &why) != 0) {
        fprintf(stderr, "mngctl: %s\n", why.c_str());
        return EXIT_NO_ANSWER;
    }
    MonitorDecoder decoder;
    uint64_t seen = 0, shown = 0, lost_told = 0;
    Peer::Clock::time_point deadline = Peer::Clock::now() + to_ms(wait);
    // --wait is checked before each read, so a busy trace stops within one record of the deadline.
    while (g_stop == 0 && (count == 0 || shown < count)) {
        if (wait > 0 && Peer::Clock::now() >= deadline) {
            break;
        }
        std::optional<TraceRecord> r = trace.next();
        if (!r) {
            // An empty trace is polled every 2 ms.
            usleep(2000);
            continue;
        }
        ++seen;
        // lost() is a running total. Only the increase since the last notice is printed, ahead of
        // the record that follows it.
        if (trace.lost() != lost_told) {
            uint64_t n = trace.lost() - lost_told;
            lost_told = trace.lost();
            printf(o.json ? "{\"lost\":%llu}\n" : "-- %llu trace packets lost (the monitor fell behind)\n",
                   static_cast<unsigned long long>(n));
        }
        // Each record is decoded before filtering, since monitor_match also takes the decoded
        // entry.
        MonitorEntry e = decoder.decode(*r);
        if (!monitor_match(filter, *r, e)) {
            continue;
        }
        ++shown;
        fputs((o.json ? monitor_json(*r, e) : monitor_text(*r, e)).c_str(), stdout);
        fflush(stdout);
    }
    // settle gives the lost count that the summary on stderr reports.
    uint64_t lost = trace.settle();
    trace.detach();
    fprintf(stderr, "mngctl: monitor: %llu packets traced, %llu shown, %llu lost\n",
            static_cast<unsigned long long>(seen), static_cast<unsigned long long>(shown),
            static_cast<unsigned long long>(lost));
    // As with listen, exit 1 means fewer than --count packets were shown and no signal stopped the
    // run.
    if (count > 0 && shown < count && g_stop == 0) {
        return EXIT_NO_ANSWER;
    }
    return EXIT_OK;
}

int run_list(const Options &o)
{
    std::string family;
    if (o.args.size() == 2 && o.args[0] == "--family") {
        family = o.args[1];
    } else if (!o.args.empty()) {
        return usage("list takes only --family FAMILY");
    }
    // Negative answer ids and sizes print as "-".
    auto num = [](long v) { return v < 0 ? std::string("-") : std::to_string(v); };
    printf("%5s  %-6s %-42s %-10s %6s %6s  %s\n", "id", "family", "name", "shape", "answer", "size", "layout");
    int shown = 0;
    for (const auto &e : command_list()) {
        if (!family.empty() && e.family != family) {
            continue;
        }
        const req_row *row = req_tables_row(e.id);
        const req_layout *layout = row != nullptr ? req_answer_layout(*row) : nullptr;
        printf("%5u  %-6s %-42s %-10s %6s %6s  %s\n", e.id, e.family.c_str(), e.verb.c_str(), e.shape.c_str(),
               num(e.answer_id).c_str(), num(e.answer_len).c_str(), layout != nullptr ? layout->name : "-");
        ++shown;
    }
    // A family that matches no command gives a usage error with status 2.
    if (shown == 0) {
        return usage("no command of family '" + family + "'");
    }
    return EXIT_OK;
}

int run_docs(const Options &o)
{
    std::string factory = "etc/default.cfg";
    // Only the forms KIND and KIND --factory FILE are accepted. The factory file is used only by
    // the configuration reference.
    if (o.args.size() == 3 && o.args[1] == "--factory") {
        factory = o.args[2];
    } else if (o.args.size() != 1) {
        return usage("docs takes protocol or configuration [--factory FILE]");
    }
    if (o.args[0] == "protocol") {
        fputs(protocol_reference().c_str(), stdout);
        return EXIT_OK;
    }
    if (o.args[0] != "configuration") {
        return usage("docs takes protocol or configuration [--factory FILE]");
    }
    std::string why;
    std::string text = configuration_reference(factory, &why);
    // An empty text marks failure, and why says what went wrong; the exit status is 1.
    if (text.empty()) {
        fprintf(stderr, "mngctl: %s\n", why.c_str());
        return EXIT_NO_ANSWER;
    }
    fputs(text.c_str(), stdout);
    return EXIT_OK;
}

// The shared data area as a field engineer reads it.
int run_watch(const Options &o)
{
    uint64_t count = 0;
    if (o.args.size() == 2 && o.args[0] == "--count") {
        if (!parse_uint(o.args[1], UINT32_MAX, &count) || count == 0) {
            return usage("--count: bad value '" + o.args[1] + "'");
        }
    } else if (!o.args.empty()) {
        return usage("watch takes only --count N");
    }
    // Attaches to the shared data area under the root that main exported.
    if (share_data_area_init() != 0) {
        fprintf(stderr, "mngctl: cannot attach the shared data area under %s\n", o.root.c_str());
        return EXIT_NO_ANSWER;
    }
    // prev starts zeroed but is not compared on the first print, which passes null and so marks no
    // line as changed.
    WatchSnapshot prev{};
    for (uint64_t n = 0; g_stop == 0 && (count == 0 || n < count); ++n) {
        if (n > 0) {
            // The one-second pause comes between prints, so --count 1 prints once and returns at
            // once.
            sleep(1);
        }
        WatchSnapshot now = watch_read();
        fputs(watch_text(now, n > 0 ? &prev : nullptr).c_str(), stdout);
        fflush(stdout);
        prev = now;
    }
    share_data_area_detach();
    return EXIT_OK;
}

int run_rings(const Options &o)
{
    if (!o.args.empty()) {
        return usage("rings takes no arguments");
    }
    // o.root holds the root that main resolved; an empty one is shown as "/".
    printf("root: %s\n%s", o.root.empty() ? "/" : o.root.c_str(), peer_rings_report(o.root).c_str());
    return EXIT_OK;
}
} // namespace

int main(int argc, char **argv)
{
    Options o;
    bool have_root = false;
    int i = 1;
    // Global options come before the verb; everything after it is the verb's.
    for (; i < argc && o.verb.empty(); ++i) {
        std::string a = argv[i];
        // --help before the verb prints the help whatever else follows.
        if (a == "--help" || a == "-h") {
            fputs(kHelp, stdout);
            return EXIT_OK;
        }
        if (a == "--json") {
            o.json = true;
            continue;
        }
        // --root and --as are read only in this loop, so they must come before the verb.
        if (a == "--root" || a == "--as") {
            if (i + 1 >= argc) {
                return usage(a + " needs a value");
            }
            std::string v = argv[++i];
            if (a == "--root") {
                if (v.empty()) {
                    return usage("--root needs a directory");
                }
                o.root = v;
                have_root = true;
            } else if ((o.mod = peer_module_id(v)) < 0) {
                return usage("unknown module '" + v + "' (gnss, dsm, misc, file, ui, cgi or 1..6)");
            }
        } else if (!a.empty() && a[0] != '-') {
            o.verb = a;
        } else {
            return usage("unknown option '" + a + "'");
        }
    }
    for (; i < argc; ++i) {
        // --help is honoured only as the verb's first argument; elsewhere it is passed to the verb
        // like any other word.
        if (o.args.empty() && std::strcmp(argv[i], "--help") == 0) {
            fputs(kHelp, stdout);
            return EXIT_OK;
        }
        o.args.emplace_back(argv[i]);
    }
    // The tool works under one root, like the manager: the given one is
    // exported before anything attaches.
    if (have_root) {
        setenv("MNG_ROOT", std::filesystem::absolute(o.root).lexically_normal().c_str(), 1);
    }
    // Replaced by the root the path layer reports, so later messages and the rings report show the
    // root in use even without --root.
    o.root = vt_path_root();
    // Zero-initialised, so there are no flags and an empty mask. The handler only sets g_stop,
    // which the loops poll.
    struct sigaction sa {
    };
    sa.sa_handler = on_signal;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);

    if (o.verb == "ask") {
        return run_ask(o);
    }
    if (o.verb == "listen") {
        return run_listen(o);
    }
    if (o.verb == "monitor") {
        return run_monitor(o);
    }
    if (o.verb == "rings") {
        return run_rings(o);
    }
    if (o.verb == "list") {
        return run_list(o);
    }
    if (o.verb == "docs") {
        return run_docs(o);
    }
    if (o.verb == "watch") {
        return run_watch(o);
    }
    // No verb, or a word that no branch above knows, is a usage error with status 2.
    return usage(o.verb.empty() ? "no verb given" : "unknown verb '" + o.verb + "'");
}
