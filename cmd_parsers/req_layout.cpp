/*
 * Validates answer layouts. req_layout_check starts a recursive check at depth 0 that walks each
 * field and rejects empty fields, fields ending past the layout size, fixed kinds whose size
 * differs from kind_size, and overlaps with earlier fields. It also recurses into each REQ_RECORD
 * sub-layout. The first fault is written to `why` and ends the walk with -1.
 */
#include "cmd_parsers/req_layout.h"

#include <cstdio>

namespace
{
// Size of one element of a fixed-size kind, 0 for the sized ones.
uint32_t kind_size(req_field_kind kind)
{
    switch (kind) {
    case REQ_U8:
        return 1;
    case REQ_U16:
        return 2;
    case REQ_U32:
    case REQ_I32:
    case REQ_F32:
        return 4;
    case REQ_F64:
        return 8;
    case REQ_TEXT:
    case REQ_BYTES:
    case REQ_RECORD:
        break;
    }
    return 0;
}

int check(const req_layout &l, char *why, size_t why_len, int depth)
{
    auto bad = [&](const char *field, const char *what) {
        snprintf(why, why_len, "answer layout %s: %s%s%s", l.name != nullptr ? l.name : "?",
                 field != nullptr ? field : "", field != nullptr ? ": " : "", what);
        return -1;
    };
    // The top layout is depth 0, so at most four levels of nested records are accepted.
    if (depth > 4) {
        return bad(nullptr, "nested too deep");
    }
    if (l.fields == nullptr || l.count == 0 || l.size == 0) {
        return bad(nullptr, "no fields");
    }
    for (uint32_t i = 0; i < l.count; ++i) {
        const req_field &f = l.fields[i];
        // The end is computed in 64 bits so that size times count cannot wrap below the layout
        // size; e.g. offset 8, size 4, count 3 ends at 20.
        uint64_t end = f.offset + static_cast<uint64_t>(f.size) * f.count;
        if (f.name == nullptr || f.size == 0 || f.count == 0) {
            return bad(f.name, "empty field");
        }
        if (end > l.size) {
            return bad(f.name, "lies outside the layout");
        }
        uint32_t want = kind_size(f.kind);
        if (f.kind == REQ_RECORD) {
            if (f.sub == nullptr || f.sub->size != f.size) {
                return bad(f.name, "record size differs from its layout");
            }
            if (check(*f.sub, why, why_len, depth + 1) != 0) {
                return -1;
            }
        } else if (want != 0 && f.size != want) {
            return bad(f.name, "size differs from its kind");
        }
        for (uint32_t j = 0; j < i; ++j) {
            const req_field &g = l.fields[j];
            uint64_t g_end = g.offset + static_cast<uint64_t>(g.size) * g.count;
            // Half-open ranges overlap when each starts before the other ends, so fields at 0..4
            // and 4..8 touch but pass.
            if (f.offset < g_end && g.offset < end) {
                return bad(f.name, "overlaps another field");
            }
        }
    }
    return 0;
}
} // namespace

int req_layout_check(const req_layout &layout, char *why, size_t why_len)
{
    return check(layout, why, why_len, 0);
}
