/*
 * Builds command payloads from command-line text and reads words back out of them. Payload appends
 * bytes to data_: raw copies them as given, and strn pads or cuts a text to a fixed width.
 * payload_parse_item matches one --u8 to --hex option at argv[*i] and parses its value with
 * parse_uint, parse_i32, parse_double or parse_hex. It then calls the Payload method for that kind
 * and moves *i past the option and its values.
 */
#include "tools/peer/payload.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

Payload &Payload::raw(const void *p, size_t n)
{
    const auto *b = static_cast<const uint8_t *>(p);
    data_.insert(data_.end(), b, b + n);
    return *this;
}

Payload &Payload::strn(size_t width, const std::string &s)
{
    // Text longer than width is cut to width bytes with no NUL kept; shorter text is padded with
    // zeros, so width 8 and "abc" gives three letters and five zero bytes.
    size_t n = s.size() < width ? s.size() : width;
    raw(s.data(), n);
    data_.insert(data_.end(), width - n, 0);
    return *this;
}

uint32_t payload_word(const Bytes &b, size_t off)
{
    uint32_t v = 0;
    // Testing off against the size first avoids overflow in off + 4; a word past the end reads as
    // 0.
    if (off <= b.size() && b.size() - off >= 4) {
        std::memcpy(&v, b.data() + off, 4);
    }
    return v;
}

// Takes hex digit pairs with optional spaces or colons between bytes, so "0a:1b 2c" gives three
// bytes and empty text gives none. An odd digit count, a separator inside a byte or any other
// character fails, leaving *out unchanged.
bool parse_hex(const std::string &text, Bytes *out)
{
    Bytes b;
    int hi = -1;
    for (char c : text) {
        if (c == ' ' || c == ':') {
            if (hi >= 0) {
                return false; // a separator inside a byte
            }
            continue;
        }
        int v = (c >= '0' && c <= '9')   ? c - '0'
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                         : -1;
        if (v < 0) {
            return false;
        }
        if (hi < 0) {
            hi = v;
        } else {
            b.push_back(static_cast<uint8_t>(hi << 4 | v));
            hi = -1;
        }
    }
    if (hi >= 0) {
        return false;
    }
    *out = std::move(b);
    return true;
}

bool parse_uint(const std::string &text, uint64_t max, uint64_t *out)
{
    // Signs and leading spaces are refused up front because strtoull would skip spaces and wrap
    // "-1" into a huge value; base 0 also accepts 0x hex and leading-0 octal, so "010" is 8.
    if (text.empty() || text[0] == '-' || text[0] == '+' || text[0] == ' ') {
        return false;
    }
    errno = 0;
    char *end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // A non-NUL *end means trailing characters; ERANGE means the text exceeded unsigned long long.
    if (errno != 0 || *end != '\0' || v > max) {
        return false;
    }
    *out = v;
    return true;
}

namespace
{
bool parse_i32(const std::string &text, int32_t *out)
{
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char *end = nullptr;
    // Unlike parse_uint, a sign and leading spaces are accepted; the 64-bit result is
    // range-checked against int32.
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    *out = static_cast<int32_t>(v);
    return true;
}

bool parse_double(const std::string &text, double *out)
{
    if (text.empty()) {
        return false;
    }
    errno = 0;
    char *end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    // Any text strtod accepts passes, including nan and inf; a value out of double's range sets
    // ERANGE and fails.
    if (errno == ERANGE || *end != '\0') {
        return false;
    }
    *out = v;
    return true;
}

enum class Item { U8, U16, U32, I32, F32, F64, STR, STRN, HEX };

struct ItemRow {
    const char *opt;
    Item kind;
};

constexpr ItemRow kItems[] = {
    {"--u8", Item::U8},   {"--u16", Item::U16}, {"--u32", Item::U32},   {"--i32", Item::I32}, {"--f32", Item::F32},
    {"--f64", Item::F64}, {"--str", Item::STR}, {"--strn", Item::STRN}, {"--hex", Item::HEX},
};
} // namespace

bool payload_parse_item(int argc, char **argv, int *i, Payload *out, std::string *err)
{
    err->clear();
    std::string opt = argv[*i];
    const ItemRow *row = nullptr;
    for (const ItemRow &r : kItems) {
        if (opt == r.opt) {
            row = &r;
        }
    }
    // An unknown option returns false with err empty, telling the caller it is not a payload item
    // rather than a bad one.
    if (row == nullptr) {
        return false;
    }
    // --strn takes WIDTH and TEXT, the others one value; at *i = 3 with argc 5, --strn would need
    // argv[5], so it fails.
    int need = row->kind == Item::STRN ? 2 : 1;
    if (*i + need >= argc) {
        *err = opt + " needs " + (need == 2 ? "WIDTH and TEXT" : "a value");
        return false;
    }
    std::string v = argv[*i + 1];
    uint64_t u = 0;
    int32_t s = 0;
    double d = 0;
    bool ok = true;
    switch (row->kind) {
    case Item::U8:
        // The (call, true) comma form appends only after a successful parse.
        ok = parse_uint(v, UINT8_MAX, &u) && (out->u8(static_cast<uint8_t>(u)), true);
        break;
    case Item::U16:
        ok = parse_uint(v, UINT16_MAX, &u) && (out->u16(static_cast<uint16_t>(u)), true);
        break;
    case Item::U32:
        ok = parse_uint(v, UINT32_MAX, &u) && (out->u32(static_cast<uint32_t>(u)), true);
        break;
    case Item::I32:
        ok = parse_i32(v, &s) && (out->i32(s), true);
        break;
    case Item::F32:
        // Finite values beyond the float maximum are refused rather than turned into infinity; NaN
        // and infinity pass as given.
        ok = parse_double(v, &d) && (std::isnan(d) || std::isinf(d) || std::fabs(d) <= 3.4028234663852886e38) &&
             (out->f32(static_cast<float>(d)), true);
        break;
    case Item::F64:
        ok = parse_double(v, &d) && (out->f64(d), true);
        break;
    case Item::STR:
        // --str cannot fail, so ok stays true.
        out->str(v);
        break;
    case Item::STRN: {
        std::string text = argv[*i + 2];
        // WIDTH is at most 65535 and never smaller than the text, so strn only pads here and never
        // cuts.
        ok = parse_uint(v, UINT16_MAX, &u) && text.size() <= u;
        if (ok) {
            out->strn(u, text);
        } else {
            *err = opt + " " + v + ": WIDTH must be a number no smaller than the text's length";
            return false;
        }
        break;
    }
    case Item::HEX: {
        Bytes b;
        ok = parse_hex(v, &b) && (out->bytes(b), true);
        break;
    }
    }
    if (!ok) {
        *err = opt + ": bad value '" + v + "'";
        return false;
    }
    *i += need + 1;
    return true;
}
