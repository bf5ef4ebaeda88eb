// Packet payloads for the peer simulator: a builder that appends fixed-width
// fields in native byte order, and the parser behind mngctl's payload options.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

class Payload
{
  public:
    Payload &u8(uint8_t v) { return raw(&v, 1); }
    Payload &u16(uint16_t v) { return raw(&v, 2); }
    Payload &u32(uint32_t v) { return raw(&v, 4); }
    Payload &i32(int32_t v) { return raw(&v, 4); }
    Payload &f32(float v) { return raw(&v, 4); }
    Payload &f64(double v) { return raw(&v, 8); }
    // The text's bytes, no terminator.
    Payload &str(const std::string &s) { return raw(s.data(), s.size()); }
    // A field of `width` bytes: the text, then zeros (the text is cut at width).
    Payload &strn(size_t width, const std::string &s);
    Payload &bytes(const Bytes &b) { return raw(b.data(), b.size()); }
    Payload &raw(const void *p, size_t n);

    const Bytes &data() const { return data_; }
    operator const Bytes &() const { return data_; }

  private:
    Bytes data_;
};

// One u32 result word, the payload of every set-result answer.
inline Bytes payload_result(uint32_t result)
{
    return Payload().u32(result).data();
}

// The u32 at byte offset `off`, or 0 when it lies beyond the data.
uint32_t payload_word(const Bytes &b, size_t off);

// Parses "0a ff" / "0aff" / "0a:ff" into bytes; false on odd digit counts or
// non-hex characters.
bool parse_hex(const std::string &text, Bytes *out);

// Parses an unsigned number (decimal or 0x hex) that must fit in `max`.
bool parse_uint(const std::string &text, uint64_t max, uint64_t *out);

// Appends one command-line payload item ("--u8", "--strn", ...) whose values
// start at argv[*i + 1]; advances *i past them. Returns false with a message in
// *err for an unknown option, a missing value or a value that does not fit.
// An option that is not a payload item returns false with *err left empty.
bool payload_parse_item(int argc, char **argv, int *i, Payload *out, std::string *err);
