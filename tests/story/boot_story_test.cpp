// Factory boot: the clock is set from the board's zda, and the data the
// stored subscriptions ask for flows to their ports at their divisors,
// nothing dropped on the way.
#include <ctime>
#include <gtest/gtest.h>

#include "action/dat_src_types.h"
#include "tests/story/story.h"

using namespace story;

namespace
{
class FactoryBoot : public MngFixture
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.sim = quick();
        o.config = factory_config([](json_t *root) {
            config_set(root, "ModuleList.mng.SubPubTable",
                       R"([{"Mod": "dsm", "SubModId": 3, "DatType": "gga", "Frequence": "frq_1hz"},
                           {"Mod": "dsm", "SubModId": 5, "DatType": "gga", "Frequence": "frq_2s"},
                           {"Mod": "dsm", "SubModId": 2, "DatType": "raw", "Frequence": "frq_1hz"}])");
        });
        return o;
    }
};

TEST_F(FactoryBoot, ClockFromZdaAndDataToTheStoredPortsByDivisor)
{
    // The clock: the board's UTC date reaches date(1) and the hardware clock.
    char today[16];
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(today, sizeof(today), "%Y-%m-%d", &tm);
    ASSERT_TRUE(eventually([&] { return !mng.sandbox().calls("hwclock").empty(); }, 5000ms)) << mng.output();
    EXPECT_NE(mng.output().find(std::string("get time from gnss module: ") + today), std::string::npos);
    bool dated = false;
    for (const auto &argv : mng.sandbox().calls("date")) {
        dated = dated || (argv.size() >= 4 && argv[2] == "-s" && argv[3].rfind(today, 0) == 0);
    }
    EXPECT_TRUE(dated) << "date -u -s with the board's date";

    // Four seconds of data at 1 Hz: port 3 every gga, port 5 every second one.
    ASSERT_TRUE(eventually([&] { return port(mng, 2, 3, DAT_ID_GGA).count >= 5; }, 10000ms)) << mng.output();
    SimPortStats p3 = port(mng, 2, 3, DAT_ID_GGA);
    SimPortStats p5 = port(mng, 2, 5, DAT_ID_GGA);
    SimPortStats p2 = port(mng, 2, 2, DAT_ID_RAW);
    EXPECT_EQ(p3.step, 1u);
    EXPECT_EQ(p3.gaps, 0u);
    EXPECT_GE(p5.count, 2u);
    EXPECT_EQ(p5.step, 2u);
    EXPECT_EQ(p5.gaps, 0u);
    EXPECT_EQ(p5.last_seq % 2, 0u) << "the 2 s port takes the even samples";
    EXPECT_GE(p2.count, 4u);
    EXPECT_EQ(p2.step, 1u);
    EXPECT_EQ(p2.gaps, 0u);
    // Every gga the board published reached port 3 (one may be on its way).
    EXPECT_LE(mng.sim()->published()[DAT_ID_GGA] - port(mng, 2, 3, DAT_ID_GGA).count, 1u);
    EXPECT_EQ(mng.output().find("dropped"), std::string::npos) << mng.output();
}
} // namespace
