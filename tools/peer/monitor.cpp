/*
 * Turns trace records into named monitor entries and prints them as text lines or JSON.
 * MonitorDecoder::decode names each packet from the incoming command list or the owner commands,
 * and pairs answers with earlier asks. Asks into the manager are held in to_mng_ and asks the
 * manager sends in from_mng_, both keyed by module and act_id; the matching answer takes and
 * erases the entry. Pairing therefore needs all records decoded in trace order through one
 * decoder. monitor_match and monitor_cmd_ids apply the module and command filters, and
 * monitor_text and monitor_json print a record together with its decoded entry.
 */
#include "tools/peer/monitor.h"

#include <cstdio>
#include <ctime>

#include "framework/vt_module_ids.h"
#include "tools/peer/command_list.h"
#include "tools/peer/fields.h"

namespace
{
// Asks remembered for pairing; a peer that never answers must not make the
// monitor grow without end.
constexpr size_t kPendingMax = 4096;
// Payload bytes the text form shows as hex.
constexpr size_t kHexShown = 64;

std::string mod_name(uint32_t id)
{
    // Ids above VT_MOD_ID_MAX print as "mod" followed by the number.
    return id <= VT_MOD_ID_MAX ? s_app_names[id].name : "mod" + std::to_string(id);
}

const char *type_word(uint32_t type)
{
    switch (type) {
    case VT_CMD_TYPE_ASK:
        return "ask";
    case VT_CMD_TYPE_ANSWER:
        return "answer";
    case VT_CMD_TYPE_DAT:
        return "dat";
    default:
        return "type?";
    }
}

std::string clock_text(uint64_t us)
{
    // Whole seconds go to localtime_r and the remainder becomes the six-digit fraction; 3723000123
    // us is the local time of second 3723 with ".000123".
    auto secs = static_cast<time_t>(us / 1000000u);
    tm t{};
    localtime_r(&secs, &t);
    char b[32];
    snprintf(b, sizeof(b), "%02d:%02d:%02d.%06u", t.tm_hour, t.tm_min, t.tm_sec, static_cast<unsigned>(us % 1000000u));
    return b;
}

std::string json_text(const std::string &s)
{
    // Escapes only quote and backslash; control bytes pass through unchanged.
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += static_cast<char>(c);
    }
    return out + "\"";
}

void remember(std::map<std::pair<uint32_t, uint32_t>, uint32_t> &m, uint32_t mod, uint32_t act, uint32_t cmd)
{
    // An ask with no act_id cannot be paired, so it is not stored.
    if (act == VT_ACT_ID_NONE) {
        return;
    }
    // On reaching kPendingMax the whole map is dropped rather than one entry evicted, so answers
    // to every earlier ask lose their pairing.
    if (m.size() >= kPendingMax) {
        m.clear();
    }
    // A repeated (module, act_id) overwrites the earlier ask.
    m[{mod, act}] = cmd;
}

uint32_t take(std::map<std::pair<uint32_t, uint32_t>, uint32_t> &m, uint32_t mod, uint32_t act)
{
    auto it = m.find({mod, act});
    if (it == m.end()) {
        // 0 means no remembered ask; a found entry is erased so each ask pairs with one answer
        // only.
        return 0;
    }
    uint32_t cmd = it->second;
    m.erase(it);
    return cmd;
}

std::string incoming_name(uint32_t cmd)
{
    const CommandEntry *e = command_by_id(cmd);
    return e != nullptr ? e->verb : "";
}

std::string owner_name(uint32_t mod, uint32_t cmd)
{
    const OwnerCommand *o = owner_command(mod, cmd);
    return o != nullptr ? o->name : "";
}
} // namespace

MonitorEntry MonitorDecoder::decode(const TraceRecord &r)
{
    MonitorEntry e;
    const PeerPacket &p = r.packet;
    const bool in = r.dir == VT_TRACE_IN;
    if (p.cmd_type == VT_CMD_TYPE_ASK) {
        if (in) {
            e.name = incoming_name(p.cmd_id);
            remember(to_mng_, r.mod, p.act_id, p.cmd_id);
        } else {
            e.name = owner_name(r.mod, p.cmd_id);
            // Every non-incoming ask is named, but only VT_TRACE_OUT is remembered; other outgoing
            // directions, such as VT_TRACE_OUT_FULL which monitor_text reports as not sent, expect
            // no answer.
            if (r.dir == VT_TRACE_OUT) {
                remember(from_mng_, r.mod, p.act_id, p.cmd_id);
            }
        }
    } else if (p.cmd_type == VT_CMD_TYPE_ANSWER) {
        if (in) {
            // An answer from a module closes an ask the manager sent it, named as that module's
            // owner command.
            e.asked = take(from_mng_, r.mod, p.act_id);
            e.asked_name = e.asked != 0 ? owner_name(r.mod, e.asked) : "";
        } else {
            // An answer the manager sends closes an ask it received; only these can get a field
            // layout, taken from the asked command's row.
            e.asked = take(to_mng_, r.mod, p.act_id);
            if (e.asked != 0) {
                e.asked_name = incoming_name(e.asked);
                e.fields = answer_fields(e.asked, p);
            }
        }
    }
    return e;
}

bool monitor_match(const MonitorFilter &f, const TraceRecord &r, const MonitorEntry &e)
{
    // -1 in f.mod accepts any module.
    if (f.mod >= 0 && r.mod != static_cast<uint32_t>(f.mod)) {
        return false;
    }
    // Passes when the id set is empty, when it holds the packet's own id, or, for an answer, when
    // it holds the ask's id, so filtering on an ask also shows its answers.
    return f.cmd_ids.empty() || f.cmd_ids.count(r.packet.cmd_id) != 0 || (e.asked != 0 && f.cmd_ids.count(e.asked));
}

std::set<uint32_t> monitor_cmd_ids(const std::string &text)
{
    std::set<uint32_t> ids;
    uint64_t id = 0;
    // Text starting with a digit is only ever a number; parse_uint uses base 0, so 0x forms work.
    // A bad number gives an empty set instead of a name lookup.
    if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
        if (parse_uint(text, UINT32_MAX, &id)) {
            ids.insert(static_cast<uint32_t>(id));
        }
        return ids;
    }
    for (const CommandEntry &c : command_list()) {
        if (c.verb == text) {
            ids.insert(c.id);
        }
    }
    for (const OwnerCommand &o : owner_commands()) {
        // Owner names may join several with " / ", so each piece is matched whole by wrapping both
        // sides in separators; "read" matches "get / read" but not "reader". Owner ids go into the
        // same set as incoming ids.
        if ((" / " + o.name + " / ").find(" / " + text + " / ") != std::string::npos) {
            ids.insert(o.cmd);
        }
    }
    return ids;
}

std::string monitor_text(const TraceRecord &r, const MonitorEntry &e)
{
    const PeerPacket &p = r.packet;
    const bool in = r.dir == VT_TRACE_IN;
    std::string who = clock_text(r.time_us) + "  " + (in ? mod_name(r.mod) + " -> mng" : "mng -> " + mod_name(r.mod));
    char head[200];
    char act[16];
    // For VT_ACT_ID_NONE the format has no conversion, so act_id is ignored and "none" prints.
    snprintf(act, sizeof(act), p.act_id == VT_ACT_ID_NONE ? "none" : "%u", p.act_id);
    // snprintf cuts the head line at 199 characters.
    snprintf(head, sizeof(head), "%s %s act_id=%s cmd_id=%u", who.c_str(), type_word(p.cmd_type), act, p.cmd_id);
    std::string out = head;
    if (!e.name.empty()) {
        out += " " + e.name;
    }
    if (e.asked != 0) {
        out += " (answers " + std::to_string(e.asked) + (e.asked_name.empty() ? "" : " " + e.asked_name) + ")";
    }
    out += " len=" + std::to_string(p.cmd_len);
    if (r.dir == VT_TRACE_OUT_FULL) {
        out += " NOT SENT: ring full";
    }
    out += "\n";
    // A result-layout answer prints as one line holding the packet's word 0.
    if (e.fields == &kLayoutResult) {
        out += "  " + e.asked_name + ": result " + std::to_string(p.word(0)) + "\n";
    } else if (e.fields != nullptr) {
        out += fields_text(*e.fields, p.data.data());
    } else if (!p.data.empty()) {
        // A long payload shows its head only (--json carries all of it).
        PeerPacket head = p;
        // Only a copy is cut to kHexShown bytes, with cmd_len matched to it; everything up to the
        // first newline of peer_format_packet's output is dropped.
        if (head.data.size() > kHexShown) {
            head.data.resize(kHexShown);
            head.cmd_len = kHexShown;
        }
        std::string body = peer_format_packet("", head);
        out += body.substr(body.find('\n') + 1);
        if (p.data.size() > kHexShown) {
            out += "  ... " + std::to_string(p.data.size() - kHexShown) + " more bytes\n";
        }
    }
    return out;
}

std::string monitor_json(const TraceRecord &r, const MonitorEntry &e)
{
    const PeerPacket &p = r.packet;
    const bool in = r.dir == VT_TRACE_IN;
    // from and to name the manager as "mng" and the other side by module name, following the
    // direction.
    std::string out = "{\"time\":" + json_text(clock_text(r.time_us)) + ",\"time_us\":" + std::to_string(r.time_us) +
                      ",\"seq\":" + std::to_string(r.seq) + ",\"from\":" + json_text(in ? mod_name(r.mod) : "mng") +
                      ",\"to\":" + json_text(in ? "mng" : mod_name(r.mod)) +
                      ",\"type\":" + json_text(type_word(p.cmd_type)) + ",\"act_id\":" + std::to_string(p.act_id) +
                      ",\"cmd_id\":" + std::to_string(p.cmd_id);
    if (!e.name.empty()) {
        out += ",\"name\":" + json_text(e.name);
    }
    if (e.asked != 0) {
        out += ",\"answers\":" + std::to_string(e.asked);
        if (!e.asked_name.empty()) {
            out += ",\"answers_name\":" + json_text(e.asked_name);
        }
    }
    out += ",\"cmd_len\":" + std::to_string(p.cmd_len);
    if (r.dir == VT_TRACE_OUT_FULL) {
        out += ",\"sent\":false";
    }
    if (e.fields != nullptr) {
        out += ",\"fields\":" + fields_json(*e.fields, p.data.data());
    }
    // The full payload is always included as hex, even when fields were decoded.
    std::string hex;
    char b[4];
    for (uint8_t c : p.data) {
        snprintf(b, sizeof(b), "%02x", c);
        hex += b;
    }
    return out + ",\"hex\":\"" + hex + "\"}\n";
}
