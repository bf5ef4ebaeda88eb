/*
 * Tests for the radio channel plan. The plan is a text file of lines such as "L2:421.0000,R" (band
 * letter L, M or H, channel number, frequency, type R, S, A or U), with a backup copy beside it.
 * conf_init_channel reads the plan into low, mid and high band tables, which hold numbers 1 to 9
 * and exclude U entries, and into a full list of up to 50 entries. conf_set_channel_list writes a
 * per-band plan and conf_set_radio_channel_list_no_limit writes a flat frequency list; both write
 * the file and its backup, then reload. conf_set_radio_frequence derives the stored Channel number
 * from the loaded plan, so a plan must be in place before it is called.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "conf/conf_channel.h"
#include "tests/conf/conf_doc_fixture.h"

namespace
{
constexpr const char *kFile = CONF_CHANNEL_FILE;
constexpr const char *kBack = CONF_CHANNEL_BACK_FILE;

struct entry {
    uint32_t channel;
    float frq;
    uint8_t type;
    // Frequencies are compared exactly, so expected values are ones that come back unchanged from
    // the 4-decimal file text.
    bool operator==(const entry &o) const { return channel == o.channel && frq == o.frq && type == o.type; }
};

std::ostream &operator<<(std::ostream &os, const entry &e)
{
    return os << "{" << e.channel << ", " << e.frq << ", " << int(e.type) << "}";
}

struct tables {
    std::vector<entry> low, mid, high;
    std::vector<std::pair<float, uint8_t>> full;
};

tables current_tables()
{
    // The getter takes the tables in high, mid, low order. tables stores low first, to match the
    // case layouts.
    conf_radio_channel h[CONF_CHANNEL_BAND_MAX], m[CONF_CHANNEL_BAND_MAX], l[CONF_CHANNEL_BAND_MAX];
    uint32_t hn = 0, mn = 0, ln = 0;
    // EXPECT rather than ASSERT, because the helper returns a value.
    EXPECT_EQ(conf_get_radio_channel_list(h, &hn, m, &mn, l, &ln), 0);
    tables t;
    for (uint32_t i = 0; i < ln; ++i) {
        t.low.push_back({l[i].channel, l[i].frq, l[i].type});
    }
    for (uint32_t i = 0; i < mn; ++i) {
        t.mid.push_back({m[i].channel, m[i].frq, m[i].type});
    }
    for (uint32_t i = 0; i < hn; ++i) {
        t.high.push_back({h[i].channel, h[i].frq, h[i].type});
    }
    conf_channel_list_no_limit full{};
    EXPECT_EQ(conf_get_radio_channel_list_no_limit(&full), 0);
    for (uint32_t i = 0; i < full.count; ++i) {
        float frq = full.entry[i].frq; // packed: copied, never bound by reference
        uint8_t type = full.entry[i].type;
        t.full.emplace_back(frq, type);
    }
    return t;
}

std::string lines(const std::string &prefix, int n)
{
    std::string s;
    for (int i = 1; i <= n; ++i) {
        // For example, lines("H", 2) gives "H1:411.0000,R\r\nH2:412.0000,R\r\n".
        s += prefix + std::to_string(i) + ":" + std::to_string(410 + i) + ".0000,R\r\n";
    }
    return s;
}

// H1..H9 of lines("H", n), renumbered as they are.
std::vector<entry> first_nine()
{
    std::vector<entry> v;
    for (uint32_t i = 1; i <= 9; ++i) {
        // Type 1 is how R lines come back, as the load cases show.
        v.push_back({i, 410.0f + static_cast<float>(i), 1});
    }
    return v;
}

conf_radio_channel ch(uint32_t number, float frq, uint8_t type)
{
    // Value-initialised first, so members not set here are zero.
    conf_radio_channel c{};
    c.channel = number;
    c.frq = frq;
    c.type = type;
    return c;
}

uint32_t stored_channel()
{
    // Reads the Channel setting straight from the live document, bypassing the getters.
    return static_cast<uint32_t>(json_integer_value(doc_at("ModuleList.misc.Radio.Channel")));
}
} // namespace

class ChannelTest : public ConfDocTest
{
  protected:
    void SetUp() override
    {
        ConfDocTest::SetUp();
        load();
    }
    void plan(const std::string &text)
    {
        // Only the main file is written; any backup stays as it was. The reload must succeed.
        sb.write_file(kFile, text);
        ASSERT_EQ(conf_init_channel(), 0);
    }
    // Writes Channel directly into the document to seed a sentinel value, without dirtying
    // anything through a setter.
    void set_channel(uint32_t c) { json_object_set_new(doc_at("ModuleList.misc.Radio"), "Channel", json_integer(c)); }
};

// File text -> band tables and full list.
struct LoadCase {
    const char *name;
    std::string text;
    std::vector<entry> low, mid, high;
    size_t full;
    const char *log;
};

TEST_F(ChannelTest, LoadsBandTablesAndFullList)
{
    // Expected load results for each file text. Band entries are renumbered 1, 2, ... in number
    // order. Repeated numbers keep the later line in the band table, but both lines stay in the
    // full list. Lines with a wrong band letter, separator, type, number or missing colon are
    // skipped. With 60 high lines, the full list keeps 50 and the band table keeps H1 to H9. A
    // valid line after 89 blank lines is never read. Text past the line buffer does not swallow
    // the next line.
    const LoadCase cases[] = {
        {"renumbered by position",
         "L2:421.0000,R\r\nL5:425.5000,S\r\n",
         {{1, 421.0f, 1}, {2, 425.5f, 2}},
         {},
         {},
         2,
         nullptr},
        {"U only in the full list", "L3:421.0000,U\r\n", {}, {}, {}, 1, nullptr},
        {"number above 9 only in the full list", "L12:421.0000,R\r\n", {}, {}, {}, 1, "limit channel not fit"},
        {"later line of a number wins", "L1:420.0000,R\nL1:421.0000,S\n", {{1, 421.0f, 2}}, {}, {}, 2, nullptr},
        {"bands in number order",
         "H3:465.0000,A\r\nM9:449.0000,R\r\nH1:455.0000,R\r\nM2:431.0000,S\r\n",
         {},
         {{1, 431.0f, 2}, {2, 449.0f, 1}},
         {{1, 455.0f, 1}, {2, 465.0f, 3}},
         4,
         nullptr},
        {"invalid lines skipped",
         "X1:420.0000,R\nL1:420.0000;R\nL1:420.0000,Q\nL:420.0000,R\nL1420.0000,R\nM1:440.0000,R\n",
         {},
         {{1, 440.0f, 1}},
         {},
         1,
         "invaild channel"},
        {"number out of int range skipped", "L99999999999:420.0000,R\r\n", {}, {}, {}, 0, "invaild channel"},
        {"full list stops at 50", lines("H", 60), {}, {}, first_nine(), 50, nullptr},
        {"only 89 lines are read", std::string(89, '\n') + "L1:420.0000,R\n", {}, {}, {}, 0, nullptr},
        {"long line cut",
         "L1:420.0000,R" + std::string(300, ' ') + "\nL2:421.0000,R\n",
         {{1, 420.0f, 1}, {2, 421.0f, 1}},
         {},
         {},
         2,
         nullptr},
    };
    for (const LoadCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the log per case ties each expected message to its own case.
        LogCapture::lines().clear();
        plan(c.text);
        tables t = current_tables();
        EXPECT_EQ(t.low, c.low);
        EXPECT_EQ(t.mid, c.mid);
        EXPECT_EQ(t.high, c.high);
        EXPECT_EQ(t.full.size(), c.full);
        if (c.log != nullptr) {
            EXPECT_TRUE(log.contains(c.log));
        }
    }
}

TEST_F(ChannelTest, FallsBackToTheBackupCopy)
{
    sb.write_file(kBack, "L1:421.0000,R\r\n");
    // Both an empty main file and a 4-byte main file count as unusable, so the backup's single L1
    // line is loaded instead. A missing main file also falls back.
    for (const char *main_text : {"", "L1:"}) { // missing-like and shorter than 5 bytes
        sb.write_file(kFile, main_text);
        ASSERT_EQ(conf_init_channel(), 0);
        EXPECT_EQ(current_tables().low, (std::vector<entry>{{1, 421.0f, 1}}));
    }
    std::remove(sb.path(kFile).c_str());
    ASSERT_EQ(conf_init_channel(), 0);
    EXPECT_EQ(current_tables().full.size(), 1u);

    std::remove(sb.path(kBack).c_str());
    // With neither file present, the call returns -1 and both views of the plan come back empty.
    EXPECT_EQ(conf_init_channel(), -1);
    EXPECT_TRUE(log.contains("open back channel list err"));
    tables t = current_tables();
    EXPECT_TRUE(t.low.empty() && t.full.empty());
}

TEST_F(ChannelTest, StartUpRepairsTheFileFromItsBackup)
{
    sb.write_file(kFile, "L1:420.0000,R\r\n");
    sb.write_file(kBack, "M1:440.0000,S\r\n");
    // A full start-up: when the main file differs from its backup, the main file is overwritten
    // with the backup text and the tables follow it.
    conf_free_config();
    ASSERT_EQ(init_config(), 0);
    EXPECT_EQ(sb.read_file(kFile), "M1:440.0000,S\r\n");
    EXPECT_EQ(current_tables().mid, (std::vector<entry>{{1, 440.0f, 2}}));

    // A backup of 4 bytes or less is an error and repairs nothing; no backup is no error.
    sb.write_file(kBack, "L1:4");
    EXPECT_EQ(check_channel_file(), -1);
    EXPECT_TRUE(log.contains("radio back file err"));
    EXPECT_EQ(sb.read_file(kFile), "M1:440.0000,S\r\n");
    std::remove(sb.path(kBack).c_str());
    EXPECT_EQ(check_channel_file(), 0);
    EXPECT_TRUE(log.contains("no radio back file"));
}

TEST_F(ChannelTest, CompatiblePlanIsWrittenBackedUpAndReloaded)
{
    // Channel is seeded with 4 to show that writing a plan resets it to 0, which is also why the
    // store becomes dirty.
    set_channel(4);
    conf_channel_plan p{};
    p.low_num = 2;
    // The channel field here is a zero-based position: 0 is written as L1, 2 as L3 and 8 as H9. On
    // reload, the U entry is left out of the low table, and H9 is renumbered to H1.
    p.low[0] = ch(0, 421.5f, CONF_CHANNEL_TYPE_R);
    p.low[1] = ch(2, 425.0f, CONF_CHANNEL_TYPE_U);
    p.high_num = 1;
    p.high[0] = ch(8, 462.125f, CONF_CHANNEL_TYPE_A);
    ASSERT_EQ(conf_set_channel_list(&p), 0);
    const std::string want = "L1:421.5000,R\r\nL3:425.0000,U\r\nH9:462.1250,A\r\n";
    EXPECT_EQ(sb.read_file(kFile), want);
    EXPECT_EQ(sb.read_file(kBack), want);
    EXPECT_EQ(stored_channel(), 0u);
    EXPECT_TRUE(conf_is_dirty());
    tables t = current_tables();
    EXPECT_EQ(t.low, (std::vector<entry>{{1, 421.5f, 1}}));
    EXPECT_EQ(t.high, (std::vector<entry>{{1, 462.125f, 3}}));
    EXPECT_EQ(t.full.size(), 3u);
}

TEST_F(ChannelTest, FrequencyListIsSortedAndNumberedAcrossBands)
{
    // The flat list is written in descending frequency order and numbered consecutively across
    // bands. Each band letter comes from the frequency, and type codes 0 to 3 become U, R, S, A.
    // Per these cases, 430 falls in M and 450 and 470 in H, while 410, 470.01, 480 and NaN are
    // dropped without using a number.
    struct Case {
        const char *name;
        std::vector<std::pair<float, uint8_t>> in;
        std::string file;
    };
    const Case cases[] = {
        {"out-of-band entry uses no number",
         {{420.0f, 1}, {440.0f, 1}, {480.0f, 1}},
         "M1:440.0000,R\r\nL2:420.0000,R\r\n"},
        {"sorted whatever the order received",
         {{415.0f, 0}, {465.0f, 2}, {445.0f, 3}, {410.0f, 1}, {NAN, 1}},
         "H1:465.0000,S\r\nM2:445.0000,A\r\nL3:415.0000,U\r\n"},
        {"band edges",
         {{430.0f, 1}, {450.0f, 1}, {470.0f, 1}, {470.01f, 1}},
         "H1:470.0000,R\r\nH2:450.0000,R\r\n"
         "M3:430.0000,R\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        conf_channel_list_no_limit l{};
        l.count = static_cast<uint32_t>(c.in.size());
        for (size_t i = 0; i < c.in.size(); ++i) {
            l.entry[i].frq = c.in[i].first;
            l.entry[i].type = c.in[i].second;
        }
        ASSERT_EQ(conf_set_radio_channel_list_no_limit(&l), 0);
        EXPECT_EQ(sb.read_file(kFile), c.file);
        EXPECT_EQ(sb.read_file(kBack), c.file);
    }
    // Numbers above 9 are legal in the file and reach the full list only.
    conf_channel_list_no_limit l{};
    l.count = 12;
    for (uint32_t i = 0; i < 12; ++i) {
        l.entry[i].frq = 411.0f + static_cast<float>(i);
        l.entry[i].type = CONF_CHANNEL_TYPE_R;
    }
    ASSERT_EQ(conf_set_radio_channel_list_no_limit(&l), 0);
    tables t = current_tables();
    EXPECT_EQ(t.full.size(), 12u);
    EXPECT_EQ(t.full.front().first, 422.0f);
    EXPECT_EQ(t.low.size(), 9u);
}

TEST_F(ChannelTest, RefusedPlansLeaveFileAndTablesAlone)
{
    // The plan and its backup hold the same text, and Channel holds the sentinel 5. Every refusal
    // below must leave all three unchanged.
    const std::string before = "L1:421.0000,R\r\n";
    plan(before);
    sb.write_file(kBack, before);
    set_channel(5);

    // The refused inputs: 10 mid entries (over 9), type code 4, a null plan, an empty list, 101
    // entries, and list type code 9.
    conf_channel_plan too_many{};
    too_many.mid_num = 10;
    conf_channel_plan bad_type{};
    bad_type.low_num = 1;
    bad_type.low[0] = ch(0, 421.0f, 4);
    conf_channel_list_no_limit none{};
    conf_channel_list_no_limit over{};
    over.count = 101;
    conf_channel_list_no_limit bad_list_type{};
    bad_list_type.count = 1;
    bad_list_type.entry[0].frq = 420.0f;
    bad_list_type.entry[0].type = 9;

    EXPECT_EQ(conf_set_channel_list(&too_many), -1);
    EXPECT_EQ(conf_set_channel_list(&bad_type), -1);
    EXPECT_EQ(conf_set_channel_list(nullptr), -1);
    EXPECT_EQ(conf_set_radio_channel_list_no_limit(&none), -1);
    EXPECT_EQ(conf_set_radio_channel_list_no_limit(&over), -1);
    EXPECT_TRUE(log.contains("channel_list_no_limit is out of range:101"));
    EXPECT_EQ(conf_set_radio_channel_list_no_limit(&bad_list_type), -1);

    // A file that cannot be opened for writing.
    ASSERT_EQ(mkdir(sb.path(std::string(kFile) + ".tmp").c_str(), 0755), 0);
    conf_channel_plan good{};
    good.low_num = 1;
    good.low[0] = ch(3, 422.0f, CONF_CHANNEL_TYPE_R);
    conf_channel_list_no_limit good_list{};
    good_list.count = 1;
    good_list.entry[0].frq = 440.0f;
    good_list.entry[0].type = CONF_CHANNEL_TYPE_R;
    EXPECT_EQ(conf_set_channel_list(&good), -1);
    EXPECT_EQ(conf_set_radio_channel_list_no_limit(&good_list), -1);

    EXPECT_EQ(sb.read_file(kFile), before);
    EXPECT_EQ(sb.read_file(kBack), before);
    EXPECT_EQ(current_tables().low, (std::vector<entry>{{1, 421.0f, 1}}));
    // Tables and Channel are checked too: a refused write must not reload the plan or reset
    // Channel.
    EXPECT_EQ(stored_channel(), 5u);
}

TEST_F(ChannelTest, FrequencySelectsTheMatchingChannel)
{
    // Full list order: H1 (1st selectable), L1 U (not selectable), L2 (2nd), L12 (3rd).
    plan("H1:460.0000,R\r\nL1:421.0000,U\r\nL2:420.0000,R\r\nL12:423.0000,S\r\n");
    struct Case {
        float frq;
        uint32_t channel;
        const char *text;
    };
    // Channel counts the selectable entries of the full list, in file order, up to the first
    // frequency within 0.0001. That count replaces the band position. U entries and frequencies
    // with no match give 0. The stored text is rounded to 4 decimals, so 420.00005 becomes
    // "420.0001".
    const Case cases[] = {
        {460.0f, 1, "460.0000"},     // high band position 1, full list 1
        {420.0f, 2, "420.0000"},     // low band position 1, overridden by the full list count
        {420.00005f, 2, "420.0001"}, // within 0.0001
        {420.0002f, 0, "420.0002"},  // outside the window
        {423.0f, 3, "423.0000"},     // only in the full list
        {421.0f, 0, "421.0000"},     // a U channel has no number
        {455.0f, 0, "455.0000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frq);
        // 99 is a sentinel, so each case proves Channel was rewritten, including to 0.
        set_channel(99);
        ASSERT_EQ(conf_set_radio_frequence(c.frq), 0);
        EXPECT_EQ(stored_channel(), c.channel);
        EXPECT_STREQ(json_string_value(doc_at("ModuleList.misc.Radio.Frequence.RadioFrequence")), c.text);
        float back = 0;
        ASSERT_EQ(conf_get_radio_frequence(&back), 0);
        EXPECT_NEAR(back, c.frq, 0.0001);
    }
    // NaN is refused. With the Frequence section deleted, the setter fails and logs which node is
    // missing.
    EXPECT_EQ(conf_set_radio_frequence(NAN), -1);
    json_object_del(doc_at("ModuleList.misc.Radio"), "Frequence");
    EXPECT_EQ(conf_set_radio_frequence(460.0f), -1);
    EXPECT_TRUE(log.contains("Can't find Frequence node in  misc node !!!"));
}

TEST_F(ChannelTest, WithoutAPlanEveryFrequencyIsChannelZero)
{
    // The return of conf_init_channel is not checked. The test only needs no plan to match
    // 463.125, which leaves Channel at 0 in place of the seeded 3.
    std::remove(sb.path(kFile).c_str());
    conf_init_channel();
    set_channel(3);
    ASSERT_EQ(conf_set_radio_frequence(463.125f), 0);
    EXPECT_EQ(stored_channel(), 0u);
}
