/*
 * Tests the peer tool's payload helpers: payload_parse_item consumes one command-line item from
 * argv at index i, appending its encoded field to a Payload or filling err on refusal, and
 * payload_word reads a 32-bit word from raw bytes. Each case copies its arguments into a mutable
 * argv, parses from index 0, then checks the bytes, the advanced index and the error text.
 */
#include <gtest/gtest.h>

#include "tools/peer/payload.h"

namespace
{
// One item's arguments with either the bytes it must encode or an expected refusal.
struct ItemCase {
    std::vector<std::string> args;
    Bytes expect; // empty with ok = false
    bool ok;
};

ItemCase ok(std::vector<std::string> a, Bytes b)
{
    return {std::move(a), std::move(b), true};
}
ItemCase bad(std::vector<std::string> a)
{
    return {std::move(a), {}, false};
}
} // namespace

// Each command-line item appends its field in native (little-endian) order;
// values that do not fit the field are refused, never truncated.
TEST(Payload, CommandLineItemsEncodeFieldsAndRefuseWhatDoesNotFit)
{
    const ItemCase cases[] = {
        ok({"--u8", "255"}, {0xff}),
        ok({"--u16", "0x0203"}, {0x03, 0x02}),
        ok({"--u32", "4294967295"}, {0xff, 0xff, 0xff, 0xff}),
        ok({"--i32", "-2"}, {0xfe, 0xff, 0xff, 0xff}),
        ok({"--f32", "1.5"}, {0x00, 0x00, 0xc0, 0x3f}),
        ok({"--f64", "-0.25"}, {0, 0, 0, 0, 0, 0, 0xd0, 0xbf}),
        ok({"--str", "ab"}, {'a', 'b'}),
        ok({"--strn", "4", "xy"}, {'x', 'y', 0, 0}),
        ok({"--strn", "2", "xy"}, {'x', 'y'}),
        ok({"--hex", "0a:FF 10"}, {0x0a, 0xff, 0x10}),
        bad({"--u8", "256"}),
        bad({"--u16", "-1"}),
        bad({"--u32", "4294967296"}),
        bad({"--i32", "2147483648"}),
        bad({"--u8", "12x"}),
        bad({"--f32", "1e39"}),
        bad({"--f64", "abc"}),
        bad({"--strn", "1", "xy"}),
        bad({"--strn"}),
        bad({"--hex", "abc"}),
        bad({"--hex", "a b"}),
        bad({"--u32"}),
    };
    for (const ItemCase &c : cases) {
        // A trailing "--next" gives the parser an argument it must not consume; on success i stops
        // there, so "--strn 4 xy" leaves i at 3.
        std::vector<std::string> store = c.args;
        store.push_back("--next");
        std::vector<char *> argv;
        for (std::string &s : store) {
            // The pointers point into store, so store must stay alive and unresized until the
            // parse call returns.
            argv.push_back(s.data());
        }
        int i = 0;
        Payload p;
        std::string err;
        bool got = payload_parse_item(static_cast<int>(argv.size()), argv.data(), &i, &p, &err);
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        EXPECT_EQ(got, c.ok) << err;
        if (c.ok) {
            EXPECT_EQ(p.data(), c.expect);
            EXPECT_EQ(i, static_cast<int>(c.args.size())); // points at "--next"
        } else {
            EXPECT_FALSE(err.empty());
        }
    }
}

TEST(Payload, NonItemOptionIsLeftToTheCaller)
{
    std::string a = "--wait";
    char *argv[] = {a.data()};
    int i = 0;
    Payload p;
    std::string err = "stale";
    // An option that is not an item returns false but clears err and leaves i alone, which is how
    // the caller tells "not mine" from "malformed".
    EXPECT_FALSE(payload_parse_item(1, argv, &i, &p, &err));
    EXPECT_TRUE(err.empty());
    EXPECT_EQ(i, 0);
}

TEST(Payload, WordReadsZeroBeyondTheData)
{
    Bytes b = Payload().u32(7).u8(1);
    EXPECT_EQ(payload_word(b, 0), 7u);
    // Offset 4 covers only the single byte 1 of the five, and the word still reads 0, so a word
    // reaching past the end counts as beyond the data.
    EXPECT_EQ(payload_word(b, 4), 0u);
    EXPECT_EQ(payload_word(b, 100), 0u);
}
