// GNSS data through a real start-up: after the manager has told each producer
// (gnss, dsm, misc) what to publish on its publish action, the samples each of
// them sends back reach the requesting ports by their divisors.
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "framework/vt_command.h"
#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

namespace
{
constexpr uint32_t kSampleLen = 6156; // data id, 6148-byte body, sequence number
constexpr uint32_t kDsmFlags = 37;    // due flags for dsm minors 0..36
constexpr uint32_t kDsmPublish = 90;

Bytes sample(uint32_t dat_id, uint32_t seq, uint8_t fill)
{
    Bytes b(kSampleLen, fill);
    Payload head;
    head.u32(dat_id);
    std::copy(head.data().begin(), head.data().end(), b.begin());
    Payload tail;
    tail.u32(seq);
    std::copy(tail.data().begin(), tail.data().end(), b.end() - 4);
    return b;
}

class DataFlow : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.config = factory_config([](json_t *root) {
            config_set(root, "ModuleList.mng.SubPubTable",
                       R"([{"Mod": "dsm", "SubModId": 3, "DatType": "gga", "Frequence": "frq_1hz"},
                           {"Mod": "dsm", "SubModId": 5, "DatType": "gga", "Frequence": "frq_2s"},
                           {"Mod": "dsm", "SubModId": 7, "DatType": "radio", "Frequence": "frq_auto"}])");
        });
        return o;
    }

    // The publish action's id: the act_id of the subscription ask to `mod`.
    uint32_t publish_act(uint32_t mod, uint32_t sub_cmd)
    {
        auto p = mng.peer(mod).recv_cmd(sub_cmd, 3000ms);
        EXPECT_TRUE(p.has_value()) << "no subscription ask " << sub_cmd << " to module " << mod << "\n" << mng.output();
        return p ? p->act_id : VT_ACT_ID_NONE;
    }

    // The collected log file once it holds `text` (or after 2 s).
    std::string collected_log(const std::string &text)
    {
        std::string log;
        for (int i = 0; i < 200 && log.find(text) == std::string::npos; ++i) {
            std::ifstream f(mng.root() + "/data/app/log/q19.log");
            log.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
            std::this_thread::sleep_for(10ms);
        }
        return log;
    }

    // Every dsm publish packet of `dat_id` that arrives within `wait`, as the
    // list of minors flagged in each.
    std::vector<std::vector<uint32_t>> dsm_packets(uint32_t dat_id, uint8_t fill, size_t n,
                                                   std::chrono::milliseconds wait)
    {
        std::vector<std::vector<uint32_t>> out;
        auto match = [dat_id](const PeerPacket &p) {
            return p.cmd_id == kDsmPublish && p.word(kDsmFlags * 4) == dat_id;
        };
        while (out.size() < n) {
            auto p = mng.peer(2).recv_if(match, wait);
            if (!p) {
                break;
            }
            EXPECT_EQ(p->cmd_len, 6300u);
            EXPECT_EQ(p->act_id, VT_ACT_ID_NONE);
            EXPECT_EQ(p->data.at((kDsmFlags + 1) * 4 + 100), fill) << "body copied unchanged";
            std::vector<uint32_t> flagged;
            for (uint32_t m = 0; m < kDsmFlags; ++m) {
                if (p->word(m * 4) != 0) {
                    flagged.push_back(m);
                }
            }
            out.push_back(flagged);
        }
        return out;
    }
};

TEST_F(DataFlow, SamplesOfEveryProducerReachTheirRequestersByDivisor)
{
    uint32_t from_gnss = publish_act(1, 38);
    uint32_t from_dsm = publish_act(2, 89);
    uint32_t from_misc = publish_act(3, 78);
    ASSERT_NE(from_gnss, VT_ACT_ID_NONE);
    EXPECT_EQ(from_dsm, from_gnss) << "one publish action for every producer";
    EXPECT_EQ(from_misc, from_gnss);
    // The start-up ends with the user-log flags to file; everything is registered by then.
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 5000ms)) << mng.output();
    mng.peer(2).clear();

    // gga from gnss: port 3 at 1 Hz (divisor 1), port 5 at 2 s (divisor 2).
    for (uint32_t seq = 0; seq < 6; ++seq) {
        ASSERT_EQ(mng.peer(1).answer(from_gnss, 38, sample(13, seq, 0x13)), 0);
    }
    EXPECT_EQ(dsm_packets(13, 0x13, 6, 2000ms),
              (std::vector<std::vector<uint32_t>>{{3, 5}, {3}, {3, 5}, {3}, {3, 5}, {3}}));

    // rtk from dsm: first the fixed forward with no flags, then the dispatch
    // to dsm's two rtk requesters (17 and 4) registered at start-up.
    ASSERT_EQ(mng.peer(2).answer(from_dsm, 89, sample(50, 7, 0x50)), 0);
    EXPECT_EQ(dsm_packets(50, 0x50, 2, 2000ms), (std::vector<std::vector<uint32_t>>{{}, {4, 17}}));

    // radio corrections from misc reach port 7.
    ASSERT_EQ(mng.peer(3).answer(from_misc, 78, sample(51, 1, 0x51)), 0);
    EXPECT_EQ(dsm_packets(51, 0x51, 1, 2000ms), (std::vector<std::vector<uint32_t>>{{7}}));

    // A module the publish action never asked cannot publish on it.
    ASSERT_EQ(mng.peer(5).answer(from_gnss, 38, sample(13, 0, 0x55)), 0);
    EXPECT_TRUE(dsm_packets(13, 0x55, 1, 500ms).empty());
    std::string log = collected_log("from module 5 dropped");
    EXPECT_NE(log.find("from module 5 dropped: its asks went to modules 1,2,3"), std::string::npos) << log;
    EXPECT_EQ(log.find("from module 1 dropped"), std::string::npos);
    EXPECT_EQ(log.find("from module 3 dropped"), std::string::npos);
}
} // namespace
