// Answer payloads printed as named fields, from the answer layout of the
// request's row (cmd_parsers/req_layout.h).
#pragma once
#include <cstdint>
#include <string>

#include "cmd_parsers/req_layout.h"
#include "tools/peer/peer.h"

// One "  name: value" line per field of `data` (layout.size bytes): texts
// quoted and cut at their NUL, floats with %g, arrays on one line, a nested
// record's fields as "record.field", an array of records one element a line
// with its all-zero tail folded into one line.
std::string fields_text(const req_layout &layout, const uint8_t *data);
// The same fields as one JSON object (nested records as objects, arrays as
// arrays, bytes as a hex string, a float that is not finite as null).
std::string fields_json(const req_layout &layout, const uint8_t *data);

// The fields of an answer to the ask `cmd_id`: the layout of its row when the
// packet is that row's answer and carries exactly the layout's bytes; nullptr
// otherwise (shown as hex).
const req_layout *answer_fields(uint32_t cmd_id, const PeerPacket &p);
