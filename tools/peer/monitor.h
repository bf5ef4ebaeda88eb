// What `mngctl monitor` makes of the manager's trace: each record named (the
// incoming command's verb, the owner command the manager sends, the ask an
// answer belongs to), its answer fields by name where the row has a layout,
// filters by module and command, and the text and JSON forms.
#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "cmd_parsers/req_layout.h"
#include "tools/peer/trace_reader.h"

struct MonitorFilter {
    int mod = -1;               // the other side's module, -1 any
    std::set<uint32_t> cmd_ids; // a packet's command id or the id of the ask it answers; empty any
};

// A decoded record.
struct MonitorEntry {
    std::string name;                   // the command's name, "" when unknown
    uint32_t asked = 0;                 // for an answer: the ask's command id (0 unknown)
    std::string asked_name;             // and its name
    const req_layout *fields = nullptr; // the payload's fields, when it has a layout
};

class MonitorDecoder
{
  public:
    // Names the record and remembers asks, so that their answers are paired by
    // module and act_id.
    MonitorEntry decode(const TraceRecord &r);

  private:
    // (module, act_id) of asks awaiting their answer: asks to the manager and
    // asks the manager sent.
    std::map<std::pair<uint32_t, uint32_t>, uint32_t> to_mng_, from_mng_;
};

bool monitor_match(const MonitorFilter &f, const TraceRecord &r, const MonitorEntry &e);
// The ids a --cmd argument names: a number, or a name of the incoming list or
// of an owner command. Empty when none.
std::set<uint32_t> monitor_cmd_ids(const std::string &text);

std::string monitor_text(const TraceRecord &r, const MonitorEntry &e);
std::string monitor_json(const TraceRecord &r, const MonitorEntry &e);
