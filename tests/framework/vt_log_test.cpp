#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "framework/vt_log.h"
#include "framework/vt_module_ctx.h"
#include "tests/support/sandbox.h"

namespace
{
std::vector<std::string> g_lines;
void observe(int, const char *line)
{
    g_lines.emplace_back(line);
}

vt_log_ring make_ring(uint32_t r, uint32_t w)
{
    vt_log_ring ring{};
    ring.rd_off = r;
    ring.wr_off = w;
    return ring;
}
} // namespace

TEST(VtLogRing, AppendFollowsTheWriterRule)
{
    std::string text(5000, 'x');
    struct Case {
        uint32_t r, w, len, want_w;
    } cases[] = {
        {0, 0, 100, 100},      // plain append
        {0, 4000, 96, 4096},   // exactly fits: offset reaches 4096
        {100, 4000, 150, 54},  // wraps: 96 at the end, 54 at the start
        {10, 4000, 150, 10},   // wrap stops at the reader
        {500, 100, 1000, 500}, // behind the reader: cut at the reader
        {0, 0, 5000, 0},       // 5000 bytes into an empty ring: wraps to r = 0
    };
    for (const Case &c : cases) {
        vt_log_ring ring = make_ring(c.r, c.w);
        vt_log_ring_append(&ring, text.data(), c.len);
        EXPECT_EQ(ring.wr_off, c.want_w) << "r=" << c.r << " w=" << c.w << " len=" << c.len;
        EXPECT_EQ(ring.rd_off, c.r);
    }
}

TEST(VtLogRing, FullLineThenNextWraps)
{
    vt_log_ring ring = make_ring(50, 4000);
    std::string a(96, 'a'), b(10, 'b');
    vt_log_ring_append(&ring, a.data(), 96);
    EXPECT_EQ(ring.wr_off, 4096u);
    vt_log_ring_append(&ring, b.data(), 10);
    EXPECT_EQ(ring.wr_off, 10u);
    EXPECT_EQ(std::string(ring.text, 10), b);
    EXPECT_EQ(ring.text[4095], 'a');
}

class VtLogTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        g_lines.clear();
        vt_log_set_observer(observe);
        vt_log_detach_ring();
    }
    void TearDown() override
    {
        vt_log_set_observer(nullptr);
        vt_log_detach_ring();
        vt_module_ctx_reset();
    }
    Sandbox sb;
};

TEST_F(VtLogTest, LineFormatBeforeAndAfterContext)
{
    VT_LOG(VT_LOG_INFO, "hello %d\n", 7);
    ASSERT_EQ(g_lines.size(), 1u);
    // "[hh:mm:ss:uuuuuu][ INFO  ]      func line : hello 7"
    EXPECT_EQ(g_lines[0].substr(0, 1), "[");
    EXPECT_EQ(g_lines[0].substr(16, 12), "][ INFO  ]  ");
    EXPECT_NE(g_lines[0].find("     TestBody "), std::string::npos);
    EXPECT_NE(g_lines[0].find(" : hello 7\n"), std::string::npos);

    ASSERT_EQ(init_module_contex(3), 0);
    VT_LOG(VT_LOG_ERROR, "x\n");
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_EQ(g_lines[1].substr(16, 17), "][ ERROR ] misc T");
    vt_log(12, "raw\n");
    EXPECT_EQ(g_lines.back(), "raw\n");
}

TEST_F(VtLogTest, ThresholdDropsLowerLevelsAndRingGetsText)
{
    ASSERT_EQ(init_module_contex(2), 0);
    vt_log_ring *ring = nullptr;
    ASSERT_EQ(vt_log_ring_attach(2, &ring), 0);
    VT_LOG(VT_LOG_DEBUG, "first\n"); // attaches the ring (count now 2: keeps header)
    uint32_t w = ring->wr_off;
    EXPECT_GT(w, 0u);
    EXPECT_NE(std::string(ring->text, w).find("first"), std::string::npos);

    ring->level = VT_LOG_ERROR;
    ring->console = 0;
    g_lines.clear();
    VT_LOG(VT_LOG_DEBUG, "d\n");
    VT_LOG(VT_LOG_INFO, "i\n");
    VT_LOG(VT_LOG_WARN, "w\n");
    EXPECT_TRUE(g_lines.empty());
    EXPECT_EQ(ring->wr_off, w);
    VT_LOG(VT_LOG_ERROR, "e\n");
    EXPECT_EQ(g_lines.size(), 1u);
    EXPECT_GT(ring->wr_off, w);
}

// Text from outside (a name, a path, a configuration value) can never start a
// line of its own: its control characters are written escaped, while the
// format's own line breaks and tabs stay.
TEST_F(VtLogTest, ControlCharactersFromArgumentsAreEscaped)
{
    struct {
        const char *format;
        const char *arg;
        const char *line;
    } cases[] = {
        {"name( %s )\n", "a\nw::0:0::/:/bin/sh\n", "name( a\\nw::0:0::/:/bin/sh\\n )\n"},
        {"\n\tpath %s\n", "x\r\ty\x1b[2J\x7f", "\n\tpath x\\r\\ty\\x1b[2J\\x7f\n"},
        {"plain %s\n", "text, no control", "plain text, no control\n"},
    };
    for (const auto &c : cases) {
        g_lines.clear();
        vt_log(12, c.format, c.arg);
        ASSERT_EQ(g_lines.size(), 1u);
        EXPECT_EQ(g_lines[0], c.line) << c.format;
    }
    // A %c argument is an argument too.
    g_lines.clear();
    vt_log(12, "c=%c.\n", '\n');
    EXPECT_EQ(g_lines.at(0), "c=\\n.\n");
    // A line that its escapes make too long is cut but still ends its line.
    g_lines.clear();
    vt_log(12, "%s\n", std::string(VT_LOG_TEXT_SIZE - 8, '\n').c_str());
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].back(), '\n');
    EXPECT_EQ(g_lines[0].find('\n'), g_lines[0].size() - 1);
}
