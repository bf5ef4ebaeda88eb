/*
 * Exercises zlog's configuration-driven logging inside the sandbox: a config file names output
 * formats and rules that route a category's records, by level, to files. Each test writes a
 * config, calls zlog_init, logs through a category and reads the files back. TearDown calls
 * zlog_fini so that each test starts with no configuration loaded.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>

#include "framework/zlog.h"
#include "tests/support/sandbox.h"

class ZlogTest : public ::testing::Test
{
  protected:
    void SetUp() override { sb.activate(); }
    void TearDown() override { zlog_fini(); }
    Sandbox sb;
};

TEST_F(ZlogTest, RulesFormatAndFilterByCategoryAndLevel)
{
    // userlog.INFO takes INFO and above, while userlog.=ERROR takes ERROR only. So the DEBUG
    // record reaches neither file and the ERROR record reaches both. other.log is never created
    // because nothing logs to that category. %m%% prints the message and then a literal percent
    // sign, which is why each expected line ends in "% \n".
    sb.write_file("/data/app/conf/zlog.conf", "[global]\n"
                                              "strict init = true\n"
                                              "[formats]\n"
                                              "user = \"%d(%Y-%m-%d %H:%M:%S) %V [%F:%U:%L] %m%% %n\"\n"
                                              "[rules]\n"
                                              "userlog.INFO \"/data/app/log/user.log\"; user\n"
                                              "userlog.=ERROR \"/data/app/log/errors.log\"; user\n"
                                              "other.* \"/data/app/log/other.log\"; user\n");
    ASSERT_EQ(zlog_init("/data/app/conf/zlog.conf"), 0);
    zlog_category_t *cat = zlog_get_category("userlog");
    ASSERT_NE(cat, nullptr);
    zlog_info(cat, "Record id %d switch on", 3);
    // The arguments after the category are the file, its length, the function, its length and the
    // line, which is why the expected text reads "[f.c:fn:10]".
    zlog(cat, "f.c", 3, "fn", 2, 9, ZLOG_LEVEL_DEBUG, "hidden");
    zlog(cat, "f.c", 3, "fn", 2, 10, ZLOG_LEVEL_ERROR, "bad");
    std::string text = sb.read_file("/data/app/log/user.log");
    std::regex line1(
        R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d INFO \[.*zlog_test\.cpp:TestBody:\d+\] Record id 3 switch on% \n)");
    std::regex line2(R"(.* ERROR \[f\.c:fn:10\] bad% \n)");
    size_t nl = text.find('\n');
    ASSERT_NE(nl, std::string::npos);
    EXPECT_TRUE(std::regex_match(text.substr(0, nl + 1), line1)) << text;
    EXPECT_TRUE(std::regex_match(text.substr(nl + 1), line2)) << text;
    EXPECT_EQ(text.find("hidden"), std::string::npos);
    EXPECT_NE(sb.read_file("/data/app/log/errors.log").find("bad"), std::string::npos);
    EXPECT_EQ(sb.read_file("/data/app/log/errors.log").find("Record"), std::string::npos);
    EXPECT_FALSE(sb.exists("/data/app/log/other.log"));
}

TEST_F(ZlogTest, BadOrMissingConfigurationFails)
{
    // Each text fails for its own reason: a rule naming an unknown format, an unknown level, an
    // unknown section, and an unquoted format. After a failed init, no category can be fetched.
    const char *bad[] = {
        "[rules]\nuserlog.INFO \"/x.log\"; nosuchformat\n",
        "[rules]\nuserlog.LOUD \"/x.log\"\n",
        "[nonsense]\n",
        "[formats]\nf = unquoted\n",
    };
    for (const char *text : bad) {
        sb.write_file("/data/app/conf/zlog.conf", text);
        EXPECT_EQ(zlog_init("/data/app/conf/zlog.conf"), -1) << text;
        EXPECT_EQ(zlog_get_category("userlog"), nullptr);
    }
    EXPECT_EQ(zlog_init("/data/app/conf/missing.conf"), -1);
}

TEST_F(ZlogTest, ShippedConfigurationWritesUserlogUnderDataAppLog)
{
    std::ifstream shipped(MNG_SOURCE_DIR "/etc/zlog.conf");
    std::string conf((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(conf.empty());
    sb.write_file("/data/app/conf/zlog.conf", conf);
    ASSERT_EQ(zlog_init("/data/app/conf/zlog.conf"), 0);
    zlog_info(zlog_get_category("userlog"), "Power on");
    EXPECT_NE(sb.read_file("/data/app/log/userlog.log").find("Power on"), std::string::npos);
}
