#include <gtest/gtest.h>
#include <jansson.h>

#include <cstring>
#include <limits>
#include <vector>

#include "cmd_parsers/req_tables.h"
#include "tools/peer/fields.h"

namespace
{
#pragma pack(push, 1)
struct pair_rec {
    uint16_t port;
    char tag[4];
};
struct sample_rec {
    int32_t offset;
    float ratio;
    double height;
    char name[8];
    char list[2][4];
    uint32_t words[3];
    uint8_t blob[24];
    pair_rec head;
    pair_rec entry[4];
};
#pragma pack(pop)

REQ_LAYOUT(kPair, pair_rec, REQ_F(port), REQ_F(tag));
REQ_LAYOUT(kSample, sample_rec, REQ_F(offset), REQ_F(ratio), REQ_F(height), REQ_F(name), REQ_F(list), REQ_F(words),
           REQ_F(blob), REQ_SUB(head, kPair), REQ_SUB(entry, kPair));

sample_rec filled()
{
    sample_rec s{};
    s.offset = -7;
    s.ratio = 0.5f;
    s.height = 1234.5678;
    std::memcpy(s.name, "a\"b\nc\0zz", 8); // cut at the NUL: the tail is not shown
    std::memcpy(s.list[0], "ab", 2);
    std::memcpy(s.list[1], "wxyz", 4); // a full-width text without a NUL
    s.words[0] = 1;
    s.words[2] = 4000000000u;
    s.blob[0] = 0xab;
    s.blob[2] = 0x01;
    s.head = {443, {'t', 'c', 'p', 0}};
    s.entry[1] = {80, {'x', 0, 0, 0}}; // entries 2 and 3 are zero
    return s;
}
} // namespace

// Kinds come from the member types: char arrays are texts (cut at their NUL,
// a char[2][4] two texts), uint8_t arrays bytes, nested records flattened and
// an array of records one element a line.
TEST(Fields, TextShowsEveryFieldByName)
{
    sample_rec s = filled();
    EXPECT_EQ(fields_text(kSample, reinterpret_cast<const uint8_t *>(&s)),
              "  offset: -7\n"
              "  ratio: 0.5\n"
              "  height: 1234.57\n"
              "  name: \"a\\\"b\\x0ac\"\n"
              "  list: [\"ab\", \"wxyz\"]\n"
              "  words: [1, 0, 4000000000]\n"
              "  blob: ab0001... (24 bytes, the rest zero)\n"
              "  head.port: 443\n"
              "  head.tag: \"tcp\"\n"
              "  entry[0]: {port: 0, tag: \"\"}\n"
              "  entry[1]: {port: 80, tag: \"x\"}\n"
              "  entry[2..3]: zero\n");
}

// JSON parses back to the stored values; a float that is not finite is null.
TEST(Fields, JsonParsesBackToTheStoredValues)
{
    sample_rec s = filled();
    s.ratio = std::numeric_limits<float>::quiet_NaN();
    s.name[0] = static_cast<char>(0xe9); // a byte outside ASCII stays one character
    std::string text = fields_json(kSample, reinterpret_cast<const uint8_t *>(&s));
    json_error_t err;
    json_t *o = json_loads(text.c_str(), 0, &err);
    ASSERT_NE(o, nullptr) << err.text << "\n" << text;
    EXPECT_EQ(json_integer_value(json_object_get(o, "offset")), -7);
    EXPECT_TRUE(json_is_null(json_object_get(o, "ratio")));
    EXPECT_DOUBLE_EQ(json_number_value(json_object_get(o, "height")), 1234.5678);
    EXPECT_STREQ(json_string_value(json_object_get(o, "name")), "\xc3\xa9\"b\nc");
    EXPECT_STREQ(json_string_value(json_array_get(json_object_get(o, "list"), 1)), "wxyz");
    EXPECT_EQ(json_integer_value(json_array_get(json_object_get(o, "words"), 2)), 4000000000);
    EXPECT_EQ(std::strlen(json_string_value(json_object_get(o, "blob"))), 48u);
    EXPECT_EQ(json_integer_value(json_object_get(json_object_get(o, "head"), "port")), 443);
    json_t *entries = json_object_get(o, "entry");
    ASSERT_EQ(json_array_size(entries), 4u);
    EXPECT_STREQ(json_string_value(json_object_get(json_array_get(entries, 1), "tag")), "x");
    json_decref(o);
}

// Every answer layout of the real tables prints any payload, all zeros or all
// ones (NaN floats, texts without a NUL, bytes outside ASCII), as JSON that
// parses back with one member per field.
TEST(Fields, EveryTableLayoutPrintsValidJson)
{
    int layouts = 0;
    for (uint32_t t = 0; t < kMngFamilyTableCount; ++t) {
        const req_table &tab = *kMngFamilyTables[t];
        for (uint32_t i = 0; i < tab.count; ++i) {
            const req_layout *l = req_answer_layout(tab.rows[i]);
            if (l == nullptr) {
                continue;
            }
            ++layouts;
            for (uint8_t fill : {0x00, 0xff}) {
                std::vector<uint8_t> data(l->size, fill);
                std::string json = fields_json(*l, data.data());
                json_error_t err;
                json_t *o = json_loads(json.c_str(), 0, &err);
                ASSERT_NE(o, nullptr) << tab.rows[i].verb << ": " << err.text << "\n" << json;
                EXPECT_EQ(json_object_size(o), l->count) << tab.rows[i].verb;
                json_decref(o);
                EXPECT_FALSE(fields_text(*l, data.data()).empty()) << tab.rows[i].verb;
            }
        }
    }
    EXPECT_GT(layouts, 0);
}
