// Web settings survive a restart: what the web interface set is what the
// board is given at the next start-up and what the web interface reads back.
#include <gtest/gtest.h>

#include "tests/story/story.h"

using namespace story;

namespace
{
constexpr uint32_t kCgi = 6;

class WebSettings : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.sim = quick();
        return o;
    }
};

TEST_F(WebSettings, SurviveARestart)
{
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 5000ms)) << mng.output();
    // PDOP mask 12: the board agrees, the web interface gets result 1.
    ASSERT_EQ(mng.peer(kCgi).ask(91, 25, Payload().u8(12)), 0);
    auto set = mng.peer(kCgi).recv_cmd(105, 4000ms);
    ASSERT_TRUE(set) << mng.output();
    EXPECT_EQ(set->word(0), 1u);

    // The store is written within its flush period; the restart comes after.
    ASSERT_TRUE(eventually(
        [&] {
            std::string cfg = mng.sandbox().read_file("/data/app/conf/q19.cfg");
            return cfg.find("\"PDOP\": 12") != std::string::npos;
        },
        6000ms));
    mng.peer(1).clear();
    ASSERT_TRUE(mng.restart());
    // The board is given 12 at start-up, and 12 is read back.
    auto pdop = mng.peer(1).recv_cmd(44, 5000ms);
    ASSERT_TRUE(pdop) << mng.output();
    EXPECT_EQ(pdop->data, Bytes{12});
    ASSERT_TRUE(mng.peer(4).recv_cmd(45, 5000ms));
    ASSERT_EQ(mng.peer(kCgi).ask(92, 26), 0);
    auto get = mng.peer(kCgi).recv_cmd(48, 4000ms);
    ASSERT_TRUE(get) << mng.output();
    EXPECT_EQ(get->data, Bytes{12});
}
} // namespace
