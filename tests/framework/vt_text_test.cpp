/*
 * Checks two text helpers. vt_text_put copies at most max_chars of a string into a fixed field and
 * zero-fills the rest; it leaves no terminator when the source fills the field and writes all
 * zeros for a null source. vt_text_single_line rejects control characters and DEL, but only within
 * the first len bytes.
 */
#include <gtest/gtest.h>

#include <string>

#include "framework/vt_text.h"

TEST(VtText, FixedWidthFieldsAreCutAndZeroPadded)
{
    struct {
        const char *src;
        size_t max_chars;
        std::string field; // all 6 bytes
    } cases[] = {
        {"abc", SIZE_MAX, std::string("abc\0\0\0", 6)},
        {"abcdefgh", SIZE_MAX, "abcdef"}, // fills the field, no terminator
        {"abcdefgh", 4, std::string("abcd\0\0", 6)},
        {nullptr, SIZE_MAX, std::string(6, '\0')},
    };
    for (const auto &c : cases) {
        char f[6];
        std::fill(std::begin(f), std::end(f), 'x');
        vt_text_put(f, c.src, c.max_chars);
        EXPECT_EQ(std::string(f, 6), c.field) << (c.src != nullptr ? c.src : "null");
    }
}

TEST(VtText, SingleLine)
{
    EXPECT_TRUE(vt_text_single_line("plain text, with: punctuation"));
    EXPECT_TRUE(vt_text_single_line(nullptr));
    for (const char *bad : {"a\nb", "a\rb", "a\tb", "a\x7f", "\x01"}) {
        EXPECT_FALSE(vt_text_single_line(bad)) << static_cast<int>(bad[1]);
    }
    // Only the first len bytes count.
    EXPECT_TRUE(vt_text_single_line("ab\ncd", 2));
}
