// The start-up's init actions on the substitute clock, with the real
// configuration store, hardware description and rings; the tests play the
// peers by hand (or stay silent).
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/shm.h>
#include <vector>

#include "action/init_action.h"
#include "action/init_steps.h"
#include "conf/conf_file.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "sys/sys_hw_desc.h"
#include "table/power_status.h"
#include "tests/framework/framework_fixture.h"
#include "tests/integration/integration_util.h"

namespace
{
using Edits = std::vector<std::pair<std::string, std::string>>;

// One packet taken from a peer's to-module ring: its action id, its command id and a copy of its
// payload.
struct Got {
    uint32_t act_id = 0;
    uint32_t cmd_id = 0;
    std::vector<uint8_t> data;
    // Reads 4 payload bytes at off in host byte order. If the payload is too short, it returns 0,
    // so a missing field reads as 0.
    uint32_t word(size_t off = 0) const
    {
        uint32_t v = 0;
        if (data.size() >= off + 4) {
            std::memcpy(&v, data.data() + off, 4);
        }
        return v;
    }
};

// Packs each word little-endian in 4 bytes, so u32s({1}) gives 01 00 00 00.
std::vector<uint8_t> u32s(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out;
    for (uint32_t w : words) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<uint8_t>(w >> (8 * i)));
        }
    }
    return out;
}

class InitTest : public ::testing::Test
{
  protected:
    // Writes a fresh factory configuration with the edits applied as both q19.cfg and default.cfg.
    // It also writes the radio channel plan and the chosen hardware description. It then reloads
    // the configuration, the hardware description and the power table, sets the manual clock,
    // initialises the module, registers the action types and sets up rings for peers 1 to 6.
    void start(const Edits &edits = {}, const char *hw = "platform1")
    {
        // The sandbox is activated only once, even though the silent-peer test calls start again
        // for every row.
        if (!active) {
            sb.activate();
            active = true;
        }
        std::string cfg = factory_config([&](json_t *root) {
            for (const auto &[path, value] : edits) {
                // A failed ASSERT here leaves only the lambda, but the failure is still recorded
                // against the test.
                ASSERT_TRUE(config_set(root, path, value)) << path;
            }
        });
        sb.write_file("/data/app/conf/q19.cfg", cfg);
        sb.write_file("/data/app/conf/default.cfg", cfg);
        sb.write_file("/data/app/conf/radio_channel.cfg", read_source_file("etc/radio_channel.cfg"));
        sb.write_file("/update/hw/sys", read_source_file(std::string("etc/hw/") + hw + ".sys"));
        // The previously loaded configuration is freed before the new one is read.
        conf_free_config();
        conf_set_config_path(nullptr);
        ASSERT_EQ(init_config(), 0);
        hw_desc_load();
        table_power_status_reset();
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, 167, 392), 0);
        ASSERT_EQ(init_register_action_types(), 0);
        // peer is indexed directly by module number, so peer[0] stays unused.
        for (uint32_t m = 1; m <= 6; ++m) {
            ASSERT_EQ(vt_eps_init(m, &peer[m]), 0);
        }
        // running() compares against this count, so actions in use before any init are not
        // counted.
        base_actions = vt_action_in_use_count();
    }
    // Peers that were never set up still have a null ring pointer and are skipped. This makes
    // calling TearDown before the first start harmless.
    void TearDown() override
    {
        for (uint32_t m = 1; m <= 6; ++m) {
            if (peer[m].to_mng != nullptr) {
                shmdt(peer[m].to_mng);
                shmdt(peer[m].to_mod);
            }
        }
        vt_eps_detach_all();
        vt_log_detach_ring();
        vt_action_type_reset();
        vt_cmd_parser_reset();
        vt_clock_set_source(nullptr);
        conf_free_config();
    }
    void pump() { run_until_idle(); }
    // Each tick advances the manual clock by 100000 and then runs until idle, so timers that fall
    // due during the tick fire within it.
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            vt_clock_manual_advance(100000);
            ++ticks;
            pump();
        }
    }
    std::optional<Got> recv(uint32_t m)
    {
        // Returns nullopt when module m has nothing waiting.
        auto p = ring_take(peer[m].to_mod);
        if (!p) {
            return std::nullopt;
        }
        // The copy is capped at VT_CMD_DAT_MAX, whatever the packet's length field claims.
        return Got{p->act_id, p->cmd_id, {p->cmd_dat, p->cmd_dat + std::min<uint32_t>(p->cmd_len, VT_CMD_DAT_MAX)}};
    }
    // Every packet module m holds, in order.
    std::vector<Got> drain(uint32_t m)
    {
        std::vector<Got> out;
        while (auto g = recv(m)) {
            out.push_back(*g);
        }
        return out;
    }
    // Packets of other commands are taken off the ring and discarded on the way, so a later drain
    // no longer sees them.
    std::optional<Got> recv_cmd(uint32_t m, uint32_t cmd)
    {
        while (auto g = recv(m)) {
            if (g->cmd_id == cmd) {
                return g;
            }
        }
        return std::nullopt;
    }
    void answer(uint32_t from, const Got &ask, const std::vector<uint8_t> &data)
    {
        // Reuses the ask's action id and command id, so the answer reaches the action that is
        // waiting for it.
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ANSWER, ask.act_id, ask.cmd_id, std::string(data.begin(), data.end()));
        ASSERT_EQ(vt_ring_send(peer[from].to_mng, &p), 0);
        pump();
    }
    bool running() { return vt_action_in_use_count() > base_actions; }
    // Ticks until the init ends; the tick it ended at, or -1.
    int ticks_until_done(int max)
    {
        for (int t = 1; t <= max; ++t) {
            tick();
            if (!running()) {
                return t;
            }
        }
        return -1;
    }

    Sandbox sb;
    bool active = false;
    LogCapture log;
    vt_eps peer[7] = {};
    uint32_t base_actions = 0;
    int ticks = 0;
};

// A peer that never answers: each init gives up (or asks again) exactly as its
// row says.
struct SilentCase {
    const char *name;
    // The init entry point that this row starts.
    int (*start)();
    Edits edits;
    // The peer module and the command it is asked.
    uint32_t mod, cmd;
    int sends;   // asks of `cmd` the peer got by the end
    int give_up; // tick the init ends at; -1: it never ends
    // A log line expected once the init ends, or null when there is none.
    const char *line;
};

// One datalink set to open automatically. Its password lets a test check that the password never
// appears in the log.
const Edits kLinkOpen = {{"ModuleList.dsm.Link",
                          R"([{"LinkId":0,"ServerType":"cors-caster","AutoOpen":true,"IpAddress":{"IP":"10.1.2.3",)"
                          R"("Port":2101},"DataSource":"MP1","Account":{"Name":"rover","Password":"link-pw"}}])"}};

const Edits kServerOpen = {
    {"ModuleList.dsm.NetServer",
     R"([{"ServerId":1,"ServerType":"tcp","AutoOpen":true,"Port":9902,"DataSource":"src","Account":{"Name":"",)"
     R"("Password":""}}])"}};

// The system-time row never ends. Over 2000 ticks it asks 41 times: once at the start and then
// once every 50 ticks, the re-ask interval seen in the ZDA test.
const SilentCase kSilent[] = {
    {"bluetooth", mng_init__bt, {}, 3, 48, 1, 80, "mng initialize bluetooth failure"},
    {"modem",
     mng_init__3g,
     {{"ModuleList.misc.GPRSAccount.AutoPowerOn", "true"}},
     3,
     38,
     1,
     6000,
     "mng initilize 3g failure"},
    {"wifi", mng_init__wifi, {}, 3, 63, 1, 600, "mng initialize wifi failure"},
    // 600 less 60 at the start, 15 per 60-tick deadline: 36 deadlines.
    {"radio",
     mng_init__radio,
     {{"ModuleList.misc.Radio.AutoPowerOn", "true"}},
     3,
     59,
     1,
     2160,
     "mng initialize radio failure"},
    {"gnss board", mng_init__gnss, {}, 1, 44, 1, 1600, "mng initialize GNSS  failure"},
    {"system time", mng_init__time, {}, 1, 36, 41, -1, nullptr},
    {"user ports", mng_init__uart, {}, 2, 91, 2, 80, "mng init user uart filuare"},
    {"datalinks", mng_init__netlink, kLinkOpen, 2, 73, 1, 98, "mng intialize netlink open failure"},
    {"net servers", mng_init__netserver, kServerOpen, 2, 76, 1, 98, "mng initialize netserver open failure"},
};

TEST_F(InitTest, SilentPeersMakeEachInitGiveUpOrAskAgainAsItsRowSays)
{
    for (const SilentCase &c : kSilent) {
        SCOPED_TRACE(c.name);
        // Resets the state of the previous row before restarting with this row's edits.
        TearDown();
        start(c.edits);
        ASSERT_EQ(c.start(), 0);
        ASSERT_TRUE(running());
        // Allows 5 ticks past the expected end, so an init that ends late shows up as -1. Rows
        // that never end are run for 2000 ticks.
        int ended = ticks_until_done(c.give_up > 0 ? c.give_up + 5 : 2000);
        EXPECT_EQ(ended, c.give_up);
        int sends = 0;
        // Only asks of this row's command are counted. Other packets in the ring are ignored.
        for (const Got &g : drain(c.mod)) {
            sends += g.cmd_id == c.cmd ? 1 : 0;
        }
        EXPECT_EQ(sends, c.sends);
        if (c.line != nullptr) {
            EXPECT_TRUE(log.contains(c.line));
        }
    }
}

TEST_F(InitTest, BluetoothAnswersWalkTheStagesAndAFailureStops)
{
    start({{"ModuleList.misc.Bluetooth.pin", R"("8765")"}});
    ASSERT_EQ(mng_init__bt(), 0);
    auto name = recv_cmd(3, 48);
    ASSERT_TRUE(name);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(name->data.data())), "GNSS-SN10001");
    answer(3, *name, u32s({1}));
    // Answering the name stage with 1 moves bluetooth on to stage 1.
    EXPECT_EQ(mng_init__bt_state(), 1u);
    auto visible = recv_cmd(3, 51);
    ASSERT_TRUE(visible);
    EXPECT_EQ(visible->word(), 1u);
    answer(3, *visible, u32s({1}));
    auto pin = recv_cmd(3, 52);
    ASSERT_TRUE(pin);
    // The PIN travels in a fixed 20-byte field.
    EXPECT_EQ(pin->data.size(), 20u);
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(pin->data.data())), "8765");
    // The answer 2 refuses the PIN, which ends the init without the success line.
    answer(3, *pin, u32s({2})); // refused
    EXPECT_FALSE(running());
    EXPECT_TRUE(log.contains("mng init misc bluetooth pin failure"));
    EXPECT_TRUE(log.contains("stop init bluetooth"));
    EXPECT_FALSE(log.contains("mng init bluetooth success"));
    // Each later stage has 10 ticks: a silent PIN stage gives up 10 ticks after the visibility.
    ASSERT_EQ(mng_init__bt(), 0);
    // The dereferences assume that both asks arrive, which the earlier stages of this test showed.
    answer(3, *recv_cmd(3, 48), u32s({1}));
    answer(3, *recv_cmd(3, 51), u32s({1}));
    // The silent PIN stage runs out 10 ticks after the visibility answer.
    EXPECT_EQ(ticks_until_done(20), 10);
}

TEST_F(InitTest, ModemPowerOnFailureAsksAgainAfterAPauseThenDials)
{
    start({{"ModuleList.misc.GPRSAccount.AutoPowerOn", "true"}, {"ModuleList.misc.GPRSAccount.AutoDial", "true"}});
    ASSERT_EQ(mng_init__3g(), 0);
    auto on = recv_cmd(3, 38);
    ASSERT_TRUE(on);
    // The power-on payload is 352 zero bytes.
    EXPECT_EQ(on->data, std::vector<uint8_t>(352, 0));
    answer(3, *on, u32s({2}));
    EXPECT_FALSE(recv_cmd(3, 38)); // not at once: the peer gets a pause
    // The repeated power-on ask appears only after two ticks.
    tick(2);
    on = recv_cmd(3, 38);
    ASSERT_TRUE(on);
    answer(3, *on, u32s({1}));
    auto band = recv_cmd(3, 40);
    ASSERT_TRUE(band);
    answer(3, *band, u32s({1}));
    auto dial = recv_cmd(3, 34);
    ASSERT_TRUE(dial);
    // The dial payload is 342 bytes.
    EXPECT_EQ(dial->data.size(), 342u);
    answer(3, *dial, u32s({2})); // a failed dial keeps waiting
    EXPECT_TRUE(running());
    // The same dial ask is answered again, this time with success, and the init ends.
    answer(3, *dial, u32s({1}));
    EXPECT_FALSE(running());
    EXPECT_TRUE(log.contains("mng initialize 3G success"));
    // A user who reconfigures the modem cancels a running init.
    ASSERT_EQ(mng_init__3g(), 0);
    EXPECT_TRUE(running());
    stop_3g_init_proccess();
    EXPECT_FALSE(running());
    EXPECT_TRUE(log.contains("user stop 3g initialization process"));
    // Stopping when no modem init is running has no effect.
    stop_3g_init_proccess(); // idle: nothing
}

TEST_F(InitTest, RadioAlreadyOnGetsItsParametersWithoutPowerOn)
{
    start();
    // With the radio marked on, the first command is 61 (the parameters) rather than 59
    // (power-on).
    table_set_radio_power_status(POWER_STATUS_ON);
    ASSERT_EQ(mng_init__radio(), 0);
    auto first = recv(3);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->cmd_id, 61u);
    // The 561-byte parameter block starts with the frequency as a 4-byte float.
    EXPECT_EQ(first->data.size(), 561u);
    float frq = 0;
    std::memcpy(&frq, first->data.data(), 4);
    EXPECT_FLOAT_EQ(frq, 463.125f);
    answer(3, *first, u32s({1}));
    EXPECT_FALSE(running());
    EXPECT_TRUE(log.contains("mng init misc radio success"));
}

TEST_F(InitTest, RadioPowerOnSetsTheStatusTable)
{
    start({{"ModuleList.misc.Radio.AutoPowerOn", "true"}});
    ASSERT_EQ(mng_init__radio(), 0);
    auto on = recv_cmd(3, 59);
    ASSERT_TRUE(on);
    answer(3, *on, u32s({1}));
    EXPECT_EQ(table_get_radio_power_status(), POWER_STATUS_ON);
    EXPECT_TRUE(recv_cmd(3, 61));
    // A refused power-on marks the radio off and stops.
    table_power_status_reset();
    ASSERT_EQ(mng_init__radio(), 0);
    on = recv_cmd(3, 59);
    ASSERT_TRUE(on);
    // A status is set first, so the check below shows that the refusal itself writes OFF.
    table_set_radio_power_status(1);
    answer(3, *on, u32s({2}));
    EXPECT_EQ(table_get_radio_power_status(), POWER_STATUS_OFF);
    EXPECT_TRUE(log.contains("stop init radio"));
}

TEST_F(InitTest, GnssBoardGivesUpWhenItsBudgetIsUsedEvenAfterEveryStage)
{
    start({{"ModuleList.gnss.PDOP", "4"},
           {"ModuleList.gnss.AngleMask", "15"},
           {"ModuleList.gnss.1ppsEnable", R"("on")"}, // not a boolean: reads on
           {"ModuleList.gnss.BasePosition", R"({"BaseMode":"auto","B":0.5,"L":2.0,"H":10.0})"}});
    ASSERT_EQ(mng_init__gnss(), 0);
    auto pdop = recv_cmd(1, 44);
    ASSERT_TRUE(pdop);
    // The PDOP mask travels as a single byte.
    EXPECT_EQ(pdop->data, std::vector<uint8_t>{4});
    answer(1, *pdop, u32s({1}));
    auto angle = recv_cmd(1, 45);
    ASSERT_TRUE(angle);
    EXPECT_EQ(angle->data, std::vector<uint8_t>{15});
    answer(1, *angle, u32s({1}));
    auto base = recv_cmd(1, 43);
    ASSERT_TRUE(base);
    ASSERT_EQ(base->data.size(), 28u);
    EXPECT_EQ(base->word(), 4u); // automatic base position goes as mode 4
    answer(1, *base, u32s({1}));
    EXPECT_TRUE(running());
    int ended = ticks_until_done(1700);
    // The init ends at tick 1600 even though every stage was answered.
    EXPECT_EQ(ended, 1600);
    int masks = 0, pps = 0;
    for (const Got &g : drain(1)) {
        masks += g.cmd_id == 45 ? 1 : 0;
        pps += g.cmd_id == 51 ? 1 : 0;
    }
    // Counts only the packets still in the ring after the earlier recv_cmd calls took theirs. The
    // angle mask and 1PPS (command 51) were each sent 10 times.
    EXPECT_EQ(masks, 10);
    EXPECT_EQ(pps, 10);
    // The 1PPS state the board was given is the one stored.
    json_t *stored =
        json_object_get(json_object_get(json_object_get(conf_get_root_config(), "ModuleList"), "gnss"), "1ppsEnable");
    // The string "on" is stored back as JSON true.
    EXPECT_TRUE(json_is_true(stored));
    EXPECT_TRUE(log.contains("mng initialize GNSS  failure"));
}

TEST_F(InitTest, ZdaSetsTheClockAndABadSentenceWaitsForTheNextAsk)
{
    start();
    ASSERT_EQ(mng_init__time(), 0);
    auto ask = recv_cmd(1, 36);
    ASSERT_TRUE(ask);
    // The time ask carries the word 31.
    EXPECT_EQ(ask->data, u32s({31}));
    // Builds a time answer: the words 1, the data id and the text length, followed by the text.
    auto zda = [](uint32_t id, const std::string &text) {
        std::vector<uint8_t> d = u32s({1, id, static_cast<uint32_t>(text.size())});
        d.insert(d.end(), text.begin(), text.end());
        return d;
    };
    answer(1, *ask, zda(31, "$GPZDA,garbage"));
    // An answer with id 30 is rejected and logged as a wrong data id. The garbage sentence before
    // it does not end the init either.
    answer(1, *ask, zda(30, "$GPZDA,123456.00,13,12,2026,00,00*6A"));
    EXPECT_TRUE(log.contains("pstGnssAswMngTimeData.dat_id != DAT_ID_ZDA"));
    EXPECT_TRUE(running());
    // No new ask comes within 49 ticks. The 50th tick brings it.
    tick(49);
    EXPECT_FALSE(recv_cmd(1, 36));
    tick();
    ask = recv_cmd(1, 36);
    ASSERT_TRUE(ask);
    // A valid sentence ends the init. date is run with the fields parsed as UTC, and then hwclock
    // -w writes the time to the hardware clock.
    answer(1, *ask, zda(31, "$GPZDA,123456.00,13,12,2026,00,00*6A"));
    EXPECT_FALSE(running());
    auto dates = sb.calls("date");
    EXPECT_NE(
        std::find(dates.begin(), dates.end(), std::vector<std::string>{"date", "-u", "-s", "2026-12-13 12:34:56"}),
        dates.end());
    auto hw = sb.calls("hwclock");
    EXPECT_NE(std::find(hw.begin(), hw.end(), std::vector<std::string>{"hwclock", "-w"}), hw.end());
}

// A clock that `date` could not set is never written to the hardware clock,
// and the board is asked again.
TEST_F(InitTest, FailedDateWritesNoHardwareClockAndAsksAgain)
{
    sb.set_stub("date", "exit 1");
    start();
    ASSERT_EQ(mng_init__time(), 0);
    auto ask = recv_cmd(1, 36);
    ASSERT_TRUE(ask);
    const std::string text = "$GPZDA,123456.00,13,12,2026,00,00*6A";
    std::vector<uint8_t> d = u32s({1, 31, static_cast<uint32_t>(text.size())});
    d.insert(d.end(), text.begin(), text.end());
    answer(1, *ask, d);
    // date runs once and fails, so hwclock is never run.
    EXPECT_EQ(sb.calls("date").size(), 1u);
    EXPECT_TRUE(sb.calls("hwclock").empty());
    EXPECT_TRUE(running());
    // The next ask follows 50 ticks later, as after a bad sentence.
    tick(50);
    EXPECT_TRUE(recv_cmd(1, 36));
}

TEST(InitZda, ParsesTheSixFieldsAndRefusesTheRest)
{
    // The fields are hour, minute, second, day, month and year. The cases show that fractional
    // seconds are dropped, that empty zone fields are accepted, that dates are checked against
    // month lengths and leap years, and that text after the year's digits is ignored.
    struct {
        const char *text;
        bool ok;
        init_zda_time t;
    } cases[] = {
        {"$GPZDA,235959.00,31,12,2026,00,00*6A", true, {23, 59, 59, 31, 12, 2026}},
        {"$GNZDA,000001.50,01,01,2000,,*48", true, {0, 0, 1, 1, 1, 2000}},
        {"$GPZDA,,,,,,*48", false, {}},
        {"$GPZDA,123456.00,13,12", false, {}},
        {"$GPZDA,256100.00,13,12,2026,00,00*6A", false, {}}, // hour 25
        {"$GPZDA,123456.00,31,02,2020,00,00*6A", false, {}}, // 31 February
        {"$GPZDA,123456.00,29,02,2021,00,00*6A", false, {}}, // not a leap year
        {"$GPZDA,123456.00,29,02,2024,00,00*6A", true, {12, 34, 56, 29, 2, 2024}},
        {"$GPZDA,123456.00,13,12,2026;reboot,00*6A", true, {12, 34, 56, 13, 12, 2026}},
        {"", false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        init_zda_time t{};
        // init_parse_zda returns whether the sentence was accepted. The fields are compared only
        // when it was.
        ASSERT_EQ(init_parse_zda(c.text, &t), c.ok);
        if (c.ok) {
            EXPECT_EQ(std::vector<long>({t.hour, t.min, t.sec, t.day, t.month, t.year}),
                      std::vector<long>({c.t.hour, c.t.min, c.t.sec, c.t.day, c.t.month, c.t.year}));
        }
    }
}

TEST_F(InitTest, DatalinkOpensCarryTheActionIdSoTheAnswerEndsTheInit)
{
    start(kLinkOpen);
    ASSERT_EQ(mng_init__netlink(), 0);
    auto open = recv_cmd(2, 73);
    ASSERT_TRUE(open);
    // The open ask carries a real action id, so the answer below reaches the init and ends it.
    EXPECT_NE(open->act_id, VT_ACT_ID_NONE);
    // The open request is 272 bytes. The data source is at offset 138 and the account name at
    // offset 68.
    ASSERT_EQ(open->data.size(), 272u);
    EXPECT_EQ(open->word(0), 6u); // link 0 goes as index 6
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(open->data.data() + 138)), "MP1");
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(open->data.data() + 68)), "rover");
    answer(2, *open, u32s({1}));
    EXPECT_FALSE(running());
    EXPECT_TRUE(log.contains("mng intialize netlink open finished"));
    // The link password never reaches the log.
    EXPECT_FALSE(log.contains("link-pw"));
}
} // namespace
