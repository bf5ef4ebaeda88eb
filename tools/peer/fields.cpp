/*
 * Renders a raw payload through a req_layout, either as indented text lines or as one JSON object.
 * value_inline and record_inline call each other to walk nested records and arrays, with scalar
 * turning a single element into text. field_lines drives the text form, flattening a single nested
 * record into dotted names and listing record arrays one element per line. answer_fields decides
 * whether a packet may be shown this way at all, by matching its command id and length against the
 * row's answer layout and checking that layout.
 */
#include "tools/peer/fields.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "cmd_parsers/req_tables.h"

namespace
{
// memcpy reads a value at any alignment without breaking aliasing rules; byte order is the host's.
template <typename T> T load(const uint8_t *p)
{
    T v;
    std::memcpy(&v, p, sizeof(v));
    return v;
}

// snprintf cuts output past 39 characters; the formats used here stay well below that.
std::string fmt(const char *f, double v)
{
    char b[40];
    snprintf(b, sizeof(b), f, v);
    return b;
}

// A text field up to its NUL (or its whole width).
std::string text_of(const uint8_t *p, uint32_t width)
{
    // The search is bounded by width, so a field with no NUL yields all width bytes.
    const void *nul = std::memchr(p, 0, width);
    size_t n = nul != nullptr ? static_cast<const uint8_t *>(nul) - p : width;
    return std::string(reinterpret_cast<const char *>(p), n);
}

std::string quoted(const std::string &s, bool json)
{
    std::string out = "\"";
    char b[8];
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            snprintf(b, sizeof(b), json ? "\\u%04x" : "\\x%02x", c);
            out += b;
        }
    }
    return out + "\"";
}

std::string hex_of(const uint8_t *p, uint32_t n)
{
    std::string out;
    char b[4];
    for (uint32_t i = 0; i < n; ++i) {
        // Four bytes hold two hex digits and the NUL.
        snprintf(b, sizeof(b), "%02x", p[i]);
        out += b;
    }
    return out;
}

bool all_zero(const uint8_t *p, uint32_t n)
{
    for (uint32_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

// One element of a scalar, text or bytes field.
std::string scalar(const req_field &f, const uint8_t *p, bool json)
{
    switch (f.kind) {
    case REQ_U8:
        return std::to_string(*p);
    case REQ_U16:
        return std::to_string(load<uint16_t>(p));
    case REQ_U32:
        return std::to_string(load<uint32_t>(p));
    case REQ_I32:
        return std::to_string(load<int32_t>(p));
    case REQ_F32:
    case REQ_F64: {
        // A float is widened to double so both kinds share one formatting path.
        double v = f.kind == REQ_F32 ? load<float>(p) : load<double>(p);
        if (json) {
            // %.9g and %.17g give enough digits to read a float or double back exactly; JSON has
            // no NaN or infinity, so those become null.
            return std::isfinite(v) ? fmt(f.kind == REQ_F32 ? "%.9g" : "%.17g", v) : "null";
        }
        return fmt("%g", v);
    }
    case REQ_TEXT:
        return quoted(text_of(p, f.size), json);
    case REQ_BYTES:
        // JSON and fields of at most 16 bytes show every byte; longer text-form fields drop
        // trailing zeros but keep at least one byte, so 32 bytes ending in 28 zeros print 4 bytes
        // and "... (32 bytes, the rest zero)".
        if (json || f.size <= 16) {
            return json ? "\"" + hex_of(p, f.size) + "\"" : hex_of(p, f.size);
        } else {
            uint32_t used = f.size;
            while (used > 1 && p[used - 1] == 0) {
                --used;
            }
            return hex_of(p, used) + (used < f.size ? "... (" + std::to_string(f.size) + " bytes, the rest zero)" : "");
        }
    case REQ_RECORD:
        // Records are handled by value_inline and field_lines; reaching here, or any other kind,
        // yields "?".
        break;
    }
    return "?";
}

std::string record_inline(const req_layout &l, const uint8_t *p, bool json);

// A field's value on one line: one element, or all of them in brackets.
std::string value_inline(const req_field &f, const uint8_t *base, bool json)
{
    // Elements sit f.size bytes apart from the field's offset in base; record elements recurse
    // through record_inline with the sub-layout.
    const uint8_t *p = base + f.offset;
    auto one = [&](size_t i) {
        return f.kind == REQ_RECORD ? record_inline(*f.sub, p + i * f.size, json) : scalar(f, p + i * f.size, json);
    };
    if (f.count == 1) {
        return one(0);
    }
    std::string out = "[";
    for (size_t i = 0; i < f.count; ++i) {
        // JSON separates elements with "," and text with ", ".
        out += (i == 0 ? "" : json ? "," : ", ") + one(i);
    }
    return out + "]";
}

std::string record_inline(const req_layout &l, const uint8_t *p, bool json)
{
    std::string out = "{";
    for (uint32_t i = 0; i < l.count; ++i) {
        const req_field &f = l.fields[i];
        out += (i == 0 ? ""
                : json ? ","
                       : ", ") +
               (json ? "\"" + std::string(f.name) + "\":" : std::string(f.name) + ": ") + value_inline(f, p, json);
    }
    return out + "}";
}

void field_lines(std::string &out, const std::string &prefix, const req_field &f, const uint8_t *base)
{
    const std::string name = prefix + f.name;
    if (f.kind != REQ_RECORD) {
        out += "  " + name + ": " + value_inline(f, base, false) + "\n";
        return;
    }
    const uint8_t *p = base + f.offset;
    // A single nested record is flattened: its fields become separate lines named "name.field",
    // recursively.
    if (f.count == 1) {
        for (uint32_t i = 0; i < f.sub->count; ++i) {
            field_lines(out, name + ".", f.sub->fields[i], p);
        }
        return;
    }
    // Trailing all-zero elements fold into one line; with 8 elements and the last 5 zero, [0] to
    // [2] print, then "[3..7]: zero"; a single zero at the end prints "[7]: zero"; all zero gives
    // "[0..7]: zero".
    size_t shown = f.count;
    while (shown > 0 && all_zero(p + (shown - 1) * f.size, f.size)) {
        --shown;
    }
    for (size_t i = 0; i < shown; ++i) {
        out += "  " + name + "[" + std::to_string(i) + "]: " + record_inline(*f.sub, p + i * f.size, false) + "\n";
    }
    if (shown < f.count) {
        out += "  " + name + "[" + std::to_string(shown) +
               (shown + 1 < f.count ? ".." + std::to_string(f.count - 1) : "") + "]: zero\n";
    }
}
} // namespace

std::string fields_text(const req_layout &layout, const uint8_t *data)
{
    std::string out;
    for (uint32_t i = 0; i < layout.count; ++i) {
        // Fields start with an empty prefix, so top-level names print as they are.
        field_lines(out, "", layout.fields[i], data);
    }
    return out;
}

std::string fields_json(const req_layout &layout, const uint8_t *data)
{
    // The whole layout becomes one JSON object through the same recursion as nested records.
    return record_inline(layout, data, true);
}

const req_layout *answer_fields(uint32_t cmd_id, const PeerPacket &p)
{
    const req_family *family = nullptr;
    const req_row *row = req_tables_row(cmd_id, &family);
    const req_layout *layout = row != nullptr ? req_answer_layout(*row) : nullptr;
    if (layout == nullptr) {
        return nullptr;
    }
    // A row answer id of 0 means the family's set_result_id is the expected answer.
    uint32_t answer_id = row->answer_id != 0 ? row->answer_id : family->set_result_id;
    char why[128];
    // The layout is returned only when the packet is that answer, cmd_len and the data size both
    // equal the layout size, and req_layout_check passes; the check's message is discarded.
    return p.cmd_id == answer_id && p.cmd_len == layout->size && p.data.size() == layout->size &&
                   req_layout_check(*layout, why, sizeof(why)) == 0
               ? layout
               : nullptr;
}
