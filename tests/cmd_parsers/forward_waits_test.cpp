// Every forwarded row of the web, device-stream, panel and shared device
// families against one table of its owner command, wait and failure answer:
// the real tables, dispatcher and rings in one process on the substitute
// clock. An owner that never answers gets its requester answered exactly at
// the tick the row's wait scheme adds up to, never before, once, and the
// owner is asked the right number of times (a re-arm only extends the wait).
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/shm.h>
#include <vector>

#include "action/mng_action__atmospherium.h"
#include "action/panel_action_types.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_file.h"
#include "framework/vt_action_types.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "tests/framework/framework_fixture.h"

namespace
{
using bytes = std::vector<uint8_t>;

constexpr uint32_t GNSS = 1, DSM = 2, MISC = 3, FILE_ = 4, UI = 5, CGI = 6;

// Total ticks of each wait scheme.
constexpr int single(int n)
{
    // A single wait is just its own length in ticks; no re-arm adds to it.
    return n;
}
// The first wait plus three re-arms of equal length; for example, retry(80, 99) = 80 + 3 × 99 =
// 377 ticks.
constexpr int retry(int first, int rearm)
{
    return first + 3 * rearm;
}
// The first wait, plus one re-arm of `rearm` ticks for each `step` still needed to cover the
// budget after `first_step` is spent, rounded up.
constexpr int budget5(int first, int budget, int first_step, int rearm, int step)
{
    // Ceiling division; for example, budget5(20, 620, 20, 20, 5) = 20 + 20 × ((620 − 20 + 4) / 5)
    // = 20 + 20 × 120 = 2420, and budget5(99, 100, 20, 20, 5) = 99 + 20 × 16 = 419.
    return first + rearm * ((budget - first_step + step - 1) / step);
}
// The case where every step and re-arm are the same length; budget(50, 600, 50) = 50 + 50 × (599 /
// 50) = 50 + 550 = 600, and budget(10, 160, 10) = 160.
constexpr int budget(int first, int total, int step)
{
    return budget5(first, total, step, step, step);
}

// One forwarded request under test: who asks and with which id, which module must receive which
// command, and how long and with what the requester is failed if that module stays silent.
struct Row {
    uint32_t from;  // requester (for the shared device set: the module named in the request)
    uint32_t cmd;   // incoming id
    uint32_t owner; // owning module and the command it gets first
    uint32_t owner_cmd;
    int ticks;                        // total wait
    uint32_t answer_id;               // the requester's failure answer
    uint32_t word;                    // its first word: 3 for a setting, 0 for a query's zeros
    std::vector<uint32_t> param = {}; // leading words of the request (the rest zeros)
    // The owner's command is sent once at the start; a row with 2, such as id 400, expects the
    // owner to be asked once more during the wait.
    int sends = 1;                    // asks of owner_cmd during the whole wait
    bool dev = false;                 // shared device set: the request begins with the requester's id
};

// clang-format off
const Row kRows[] = {
    // web: answered to cgi, set result 105
    {CGI, 5, MISC, 40, single(90), 105, 3},
    {CGI, 7, MISC, 34, budget5(20, 620, 20, 20, 5), 105, 3},
    {CGI, 8, MISC, 35, budget5(99, 1800, 20, 20, 5), 105, 3},
    {CGI, 9, MISC, 37, single(90), 34, 0},
    {CGI, 10, MISC, 38, budget(50, 600, 50), 105, 3},
    {CGI, 11, MISC, 39, budget(50, 1800, 50), 105, 3},
    {CGI, 14, MISC, 46, single(80), 36, 0},
    {CGI, 15, MISC, 41, single(80), 37, 0},
    {CGI, 16, MISC, 42, single(80), 38, 0},
    {CGI, 17, MISC, 43, single(99), 39, 0},
    {CGI, 18, MISC, 44, single(80), 40, 0},
    {CGI, 19, MISC, 45, single(99), 41, 0},
    {CGI, 20, MISC, 49, single(80), 45, 0},
    {CGI, 21, MISC, 51, single(80), 46, 3},
    {CGI, 22, MISC, 52, single(80), 46, 3},
    {CGI, 25, GNSS, 44, single(80), 105, 3},
    {CGI, 29, GNSS, 45, single(80), 105, 3},
    {CGI, 31, GNSS, 43, single(80), 105, 3},
    {CGI, 33, GNSS, 41, single(80), 105, 3},
    {CGI, 34, GNSS, 46, single(80), 105, 3},
    {CGI, 38, GNSS, 47, single(80), 105, 3},
    {CGI, 39, MISC, 58, single(80), 53, 0},
    {CGI, 40, MISC, 53, single(99), 105, 3},
    {CGI, 41, MISC, 54, retry(80, 99), 105, 3},
    {CGI, 42, MISC, 55, retry(80, 80), 105, 3},
    {CGI, 46, MISC, 56, retry(80, 99), 105, 3},
    {CGI, 48, MISC, 57, retry(80, 99), 105, 3},
    {CGI, 50, MISC, 59, single(50), 105, 3},
    {CGI, 51, MISC, 60, single(80), 105, 3},
    {CGI, 57, MISC, 47, single(80), 42, 0},
    {CGI, 59, MISC, 63, budget(50, 600, 50), 105, 3, {1}}, // access point
    {CGI, 62, MISC, 65, single(90), 105, 3},
    {CGI, 63, MISC, 67, single(80), 105, 3},
    {CGI, 65, MISC, 66, single(90), 105, 3},
    {CGI, 69, MISC, 69, budget(50, 600, 50), 67, 3},
    {CGI, 70, DSM, 75, single(80), 69, 0},
    {CGI, 71, DSM, 73, single(80), 105, 3},
    {CGI, 72, DSM, 74, single(80), 105, 3},
    {CGI, 83, DSM, 101, budget(10, 160, 10), 74, 0},
    {CGI, 84, DSM, 78, single(80), 75, 0},
    {CGI, 85, DSM, 76, single(80), 105, 3},
    {CGI, 86, DSM, 77, single(80), 105, 3},
    {CGI, 95, FILE_, 42, single(80), 82, 0},
    {CGI, 99, FILE_, 38, single(80), 105, 3},
    {CGI, 100, FILE_, 39, single(80), 105, 3},
    {CGI, 101, FILE_, 35, single(80), 105, 3},
    {CGI, 103, DSM, 91, single(80), 105, 3},
    {CGI, 105, MISC, 76, single(80), 105, 3},
    {CGI, 111, MISC, 71, single(80), 103, 0},
    {CGI, 115, MISC, 73, single(98), 106, 0},
    {CGI, 133, MISC, 81, budget5(99, 100, 20, 20, 5), 105, 3},
    {CGI, 143, FILE_, 33, single(80), 105, 3},
    {CGI, 160, DSM, 86, single(80), 101, 0},
    {CGI, 165, MISC, 80, single(80), 105, 3},
    // GNSS data query from each family
    {CGI, 159, GNSS, 36, single(99), 100, 0, {15}},
    // device stream: answered to dsm, set result 99
    {DSM, 172, MISC, 40, single(90), 99, 3},
    {DSM, 177, MISC, 37, budget(50, 1800, 50), 99, 3, {1}},
    {DSM, 178, MISC, 35, budget(50, 1800, 50), 99, 3},
    {DSM, 179, MISC, 37, single(80), 33, 0},
    {DSM, 180, MISC, 38, budget(50, 1200, 50), 99, 3},
    {DSM, 181, MISC, 39, budget(50, 1800, 50), 99, 3},
    {DSM, 184, MISC, 46, single(60), 35, 0},
    {DSM, 185, MISC, 42, single(80), 36, 0},
    {DSM, 187, MISC, 47, single(80), 104, 0},
    {DSM, 188, MISC, 49, single(80), 105, 0},
    {DSM, 189, GNSS, 44, single(80), 99, 3},
    {DSM, 193, GNSS, 45, single(80), 99, 3},
    {DSM, 195, GNSS, 43, single(80), 99, 3},
    {DSM, 197, GNSS, 41, single(80), 99, 3},
    {DSM, 198, GNSS, 46, single(80), 99, 3},
    {DSM, 201, MISC, 58, single(80), 43, 0},
    {DSM, 202, MISC, 53, single(200), 99, 3},
    {DSM, 204, MISC, 54, single(80), 99, 3, {2}}, // repeated only after misc's first answer
    {DSM, 206, MISC, 55, single(160), 99, 3, {0x43e14000}},
    {DSM, 208, MISC, 56, single(240), 99, 3, {3}},
    {DSM, 210, MISC, 57, single(160), 99, 3, {3}},
    {DSM, 213, MISC, 60, single(160), 99, 3},
    {DSM, 218, MISC, 64, budget(50, 600, 50), 99, 3, {2}}, // client
    {DSM, 221, MISC, 65, single(80), 99, 3},
    {DSM, 222, MISC, 67, retry(99, 80), 99, 3},
    {DSM, 226, DSM, 75, single(80), 57, 0},
    {DSM, 227, DSM, 73, single(80), 99, 3},
    {DSM, 228, DSM, 74, single(80), 99, 3},
    {DSM, 239, DSM, 101, budget(10, 160, 10), 62, 0},
    {DSM, 244, FILE_, 42, single(80), 66, 0},
    {DSM, 245, FILE_, 44, single(80), 99, 3},
    {DSM, 246, DSM, 91, single(80), 96, 3},
    {DSM, 248, MISC, 80, single(80), 99, 3},
    {DSM, 249, MISC, 73, single(98), 98, 0},
    {DSM, 252, GNSS, 48, single(80), 99, 3},
    {DSM, 263, GNSS, 36, single(80), 88, 0, {15}},
    {DSM, 273, MISC, 66, single(90), 99, 3},
    // panel: answered to ui, set result 52
    {UI, 279, GNSS, 36, single(80), 47, 0, {15}},
    {UI, 281, MISC, 73, single(98), 48, 0},
    {UI, 286, MISC, 71, single(80), 55, 0},
    {UI, 287, MISC, 47, single(80), 56, 0},
    {UI, 291, GNSS, 43, single(80), 52, 3},
    {UI, 299, MISC, 53, single(99), 52, 3, {3}},
    {UI, 301, MISC, 54, retry(80, 80), 52, 3, {2}},
    {UI, 303, MISC, 55, retry(80, 80), 52, 3, {0x43e10000}},
    {UI, 305, MISC, 56, retry(80, 80), 52, 3, {3}},
    {UI, 307, MISC, 57, retry(80, 80), 52, 3, {3}},
    {UI, 309, MISC, 59, single(50), 52, 3},
    {UI, 310, MISC, 60, single(80), 52, 3},
    {UI, 323, MISC, 64, budget(50, 600, 50), 52, 3, {2}}, // client
    {UI, 325, MISC, 65, single(90), 52, 3},
    {UI, 326, MISC, 67, single(80), 52, 3},
    {UI, 328, GNSS, 45, single(80), 52, 3},
    {UI, 329, FILE_, 42, single(80), 84, 0},
    {UI, 330, DSM, 75, single(80), 75, 0},
    {UI, 333, DSM, 73, single(80), 52, 3},
    {UI, 335, DSM, 74, single(80), 52, 3},
    {UI, 341, MISC, 37, budget5(20, 620, 20, 20, 5), 52, 3, {1}},
    {UI, 342, MISC, 35, budget5(20, 620, 20, 20, 5), 52, 3, {1}},
    {UI, 343, MISC, 37, single(80), 81, 0},
    {UI, 344, MISC, 38, budget5(20, 320, 20, 20, 5), 52, 3, {1}},
    {UI, 345, MISC, 39, single(80), 52, 3},
    {UI, 346, MISC, 46, single(60), 80, 0},
    {UI, 350, MISC, 42, single(80), 73, 0},
    // shared device set: answered to the module named in the request
    {DSM, 418, MISC, 62, retry(80, 99), 2, 3, {}, 1, true},
    {DSM, 422, MISC, 62, retry(80, 99), 2, 3, {1}, 1, true},
    {CGI, 424, MISC, 62, retry(80, 99), 2, 3, {1}, 1, true},
    {UI, 426, MISC, 62, retry(80, 99), 2, 3, {}, 1, true},
    {DSM, 440, GNSS, 37, single(80), 23, 0, {}, 1, true},
    {CGI, 454, GNSS, 50, single(80), 2, 3, {}, 1, true},
    {DSM, 400, GNSS, 36, single(90) + 50, 2, 3, {1}, 2, true}, // the position is asked again after 90
    {DSM, 401, FILE_, 41, single(80), 2, 3, {1}, 1, true},
};
// clang-format on

class ForwardWaits : public ::testing::Test
{
  protected:
    // Returns the whole text of a file under MNG_SOURCE_DIR, so the tests run on the shipped
    // default configuration.
    static std::string source_file(const std::string &rel)
    {
        std::ifstream in(std::string(MNG_SOURCE_DIR) + "/" + rel);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void SetUp() override
    {
        // The sandbox is activated before any write, so the configuration files land inside it.
        sb.activate();
        sb.write_file(CONF_DEFAULT_CONFIG_PATH, source_file("etc/default.cfg"), 0600);
        sb.write_file("/data/app/conf/q19.cfg", source_file("etc/default.cfg"));
        sb.write_file("/data/app/conf/radio_channel.cfg", source_file("etc/radio_channel.cfg"));
        // The clock is set to a fixed start and moves only when a test advances it.
        vt_clock_manual_install({1000000, 0});
        ASSERT_EQ(module_init(0, 456, MNG_ACTION_TYPE_NUM, VT_MNG_ACTION_SIZE), 0);
        conf_set_config_path(nullptr);
        ASSERT_EQ(init_config(), 0);
        // Both atmospherium and panel action types are registered, because the table includes web
        // rows and panel rows.
        ASSERT_EQ(atmospherium_register_action_types(), 0);
        ASSERT_EQ(panel_register_action_types(), 0);
        ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
        // Endpoints are set up for modules 1 to 6, matching the module constants; peer[0] is
        // unused.
        for (uint32_t m = 1; m <= 6; ++m) {
            ASSERT_EQ(vt_eps_init(m, &peer[m]), 0);
        }
    }
    void TearDown() override
    {
        // Each module's two rings are detached before the registries are reset, so the next test
        // attaches fresh ones.
        for (uint32_t m = 1; m <= 6; ++m) {
            shmdt(peer[m].to_mng);
            shmdt(peer[m].to_mod);
        }
        vt_eps_detach_all();
        vt_log_detach_ring();
        req_engine_reset();
        vt_cmd_parser_reset();
        vt_action_type_reset();
        vt_clock_set_source(nullptr);
        conf_free_config();
    }
    // Packets left from the previous row would otherwise be counted as this row's owner commands
    // or taken as its answer.
    void drain()
    {
        for (uint32_t m = 1; m <= 6; ++m) {
            while (ring_take(peer[m].to_mod)) {
            }
        }
    }
    // The request of a row: its leading words, zeros up to the row's size.
    static bytes request(const Row &r)
    {
        // For a shared device set, the requester's own id is inserted as the first word; for
        // example, {DSM, 422, …, {1}} becomes the words {2, 1}.
        std::vector<uint32_t> words = r.param;
        if (r.dev) {
            words.insert(words.begin(), r.from);
        }
        // An id with no engine row gives length 0, so the request is only as long as its words.
        const req_row *row = req_engine_row(r.cmd);
        size_t len = std::max<size_t>(row != nullptr ? row->req_len : 0, 4 * words.size());
        // The request is never shorter than 4 bytes, and any bytes past the leading words stay
        // zero.
        bytes b(std::max<size_t>(len, 4), 0);
        if (!words.empty()) {
            std::memcpy(b.data(), words.data(), 4 * words.size());
        }
        return b;
    }

    Sandbox sb;
    vt_eps peer[7] = {};
};

// Each row is run in turn on the same fixture, so every row must release all the records it used
// before the next one starts.
TEST_F(ForwardWaits, SilentOwnerAnswersAtTheRowsTotalWait)
{
    for (const Row &r : kRows) {
        SCOPED_TRACE("id " + std::to_string(r.cmd));
        drain();
        bytes req = request(r);
        // 31 is the requester's action id; the failure answer has to carry it back unchanged.
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, 31, r.cmd, std::string(req.begin(), req.end()));
        ASSERT_EQ(vt_ring_send(peer[r.from].to_mng, &p), 0);
        run_until_idle();
        // The owner's packets counted, the requester's answer kept (a dsm row
        // may forward to dsm itself: told apart by the command id).
        int sends = 0;
        // Set when the owner receives some other command before its first expected one; the row
        // then did not ask the owner first.
        bool other_first = false;
        std::optional<vt_cmd_pkg> answer;
        // Each call collects all the packets now queued for the owner, and at most one packet for
        // the requester.
        auto take = [&] {
            while (auto g = ring_take(peer[r.owner].to_mod)) {
                // When the owner is also the requester (a dsm row forwarding to dsm), both packets
                // arrive on one ring; the answer is told apart by its answer id and action id 31.
                if (r.owner == r.from && g->cmd_id == r.answer_id && g->act_id == 31) {
                    answer = g;
                } else if (g->cmd_id == r.owner_cmd) {
                    ++sends;
                } else if (sends == 0) {
                    other_first = true;
                }
            }
            // The requester's packet is kept only while no answer has been kept yet; a later one
            // stays queued for the twice-answered check.
            if (r.owner != r.from && !answer) {
                answer = ring_take(peer[r.from].to_mod);
            }
        };
        take();
        // Right after the request, before any tick, the owner must have been asked exactly once
        // and the requester must not yet be answered.
        ASSERT_EQ(sends, 1) << "the owner's command was not sent at once";
        ASSERT_FALSE(answer) << "answered at once";
        EXPECT_FALSE(other_first);
        int tick = 0;
        // The 100 extra ticks stop the loop when no answer ever arrives, so the test fails instead
        // of looping forever.
        while (!answer && tick < r.ticks + 100) {
            // Each tick advances the clock by 100000 units, the same step used to compute the row
            // totals.
            vt_clock_manual_advance(100000);
            run_until_idle();
            ++tick;
            take();
        }
        ASSERT_TRUE(answer) << "no answer within " << r.ticks + 100 << " ticks";
        // The answer must arrive exactly at the row's total wait; arriving at tick 376 or 378 for
        // a 377-tick retry fails.
        EXPECT_EQ(tick, r.ticks);
        EXPECT_EQ(answer->cmd_id, r.answer_id);
        EXPECT_EQ(answer->act_id, 31u);
        uint32_t word = 0;
        std::memcpy(&word, answer->cmd_dat, std::min<uint32_t>(4, answer->cmd_len));
        EXPECT_EQ(word, r.word);
        // A failed query answers with all zeros in its payload, not just in its first word.
        if (r.word == 0) {
            EXPECT_TRUE(std::all_of(answer->cmd_dat, answer->cmd_dat + answer->cmd_len, [](uint8_t b) {
                return b == 0;
            })) << "a failed query is answered with zeros";
        }
        // Checked only after the full wait, because a re-arm may ask the owner again partway
        // through.
        EXPECT_EQ(sends, r.sends);
        // One more tick after the answer shows that the ended action fires nothing further.
        vt_clock_manual_advance(100000);
        run_until_idle();
        EXPECT_FALSE(ring_take(peer[r.from].to_mod)) << "answered twice";
        // Both the action records and the engine's kept entries must all be released, otherwise
        // the next row would start with some of them still in use.
        EXPECT_EQ(vt_action_in_use_count(), 0u);
        EXPECT_EQ(req_engine_kept_in_use(), 0u);
    }
}
} // namespace
