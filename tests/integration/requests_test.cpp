// Requests through the real manager with simulated peers: each shape of the
// request engine end to end, and the stored configuration afterwards.
#include <chrono>
#include <gtest/gtest.h>
#include <jansson.h>
#include <thread>

#include "tests/integration/integration_util.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

namespace
{
constexpr uint32_t kCgiSetResult = 105;

class Requests : public MngFixture
{
  protected:
    // The stored value at `path` once the file holds `want` (or the last seen).
    json_int_t stored_int(const std::string &path)
    {
        json_error_t err;
        json_t *root = json_load_file(mng.sandbox().path("/data/app/conf/q19.cfg").c_str(), 0, &err);
        if (root == nullptr) {
            return -1;
        }
        json_t *v = config_value(root, path);
        json_int_t out = json_is_integer(v) ? json_integer_value(v) : -1;
        json_decref(root);
        return out;
    }
    bool file_reaches(const std::string &path, json_int_t want, std::chrono::milliseconds within)
    {
        auto end = std::chrono::steady_clock::now() + within;
        while (std::chrono::steady_clock::now() < end) {
            if (stored_int(path) == want) {
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        return stored_int(path) == want;
    }
};
} // namespace

TEST_F(Requests, DirectQueryAnswersTheStoredValue)
{
    ASSERT_EQ(mng.peer(6).ask(7, 26), 0);
    auto a = mng.peer(6).recv_cmd(48, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->act_id, 7u);
    EXPECT_EQ(a->data, Bytes{6});
    ASSERT_EQ(mng.peer(6).ask(8, 30), 0);
    a = mng.peer(6).recv_cmd(49, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->data, Bytes{10});
}

TEST_F(Requests, AcceptedSettingIsAnsweredAndReachesTheFile)
{
    mng.peer(1).respond(PeerRule::result(44, 3, 1));
    ASSERT_EQ(mng.peer(6).ask(21, 25, Payload().u8(12)), 0);
    auto fwd = mng.peer(1).recv_cmd(44, 2000ms);
    ASSERT_TRUE(fwd);
    EXPECT_EQ(fwd->data, Bytes{12});
    auto a = mng.peer(6).recv_cmd(kCgiSetResult, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->act_id, 21u);
    EXPECT_EQ(a->word(0), 1u);
    auto answered = std::chrono::steady_clock::now();
    EXPECT_TRUE(file_reaches("ModuleList.gnss.PDOP", 12, 3500ms));
    EXPECT_LT(std::chrono::steady_clock::now() - answered, 3500ms);
}

TEST_F(Requests, RefusedSettingIsAnsweredTwoAndTheFileKeepsTheOldValue)
{
    mng.peer(1).respond(PeerRule::result(45, 3, 2));
    ASSERT_EQ(mng.peer(6).ask(22, 29, Payload().u8(30)), 0);
    auto a = mng.peer(6).recv_cmd(kCgiSetResult, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->word(0), 2u);
    std::this_thread::sleep_for(3500ms);
    EXPECT_EQ(stored_int("ModuleList.gnss.AngleMask"), 10);
}

TEST_F(Requests, SilentOwnerIsAnsweredThreeAfterEightSecondsNotEarlier)
{
    mng.peer(1).respond(PeerRule::silence(44));
    auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(mng.peer(6).ask(23, 25, Payload().u8(9)), 0);
    auto a = mng.peer(6).recv_cmd(kCgiSetResult, 10000ms);
    ASSERT_TRUE(a);
    auto waited = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(a->word(0), 3u);
    EXPECT_GE(waited, 8000ms);
    EXPECT_LT(waited, launcher_set() ? 9500ms : 8600ms); // an emulated manager runs late, never early
    // A late answer after the timeout is dropped: no second answer.
    auto fwd = mng.peer(1).recv_cmd(44, 100ms);
    ASSERT_TRUE(fwd);
    mng.peer(1).answer(fwd->act_id, 3, payload_result(1));
    EXPECT_FALSE(mng.peer(6).recv_cmd(kCgiSetResult, 500ms));
    EXPECT_EQ(stored_int("ModuleList.gnss.PDOP"), 6);
}

TEST_F(Requests, TwoForwardedRequestsGetTheirOwnAnswers)
{
    mng.peer(1).respond(PeerRule::result(44, 3, 1).after(100));
    ASSERT_EQ(mng.peer(6).ask(31, 25, Payload().u8(4)), 0);
    ASSERT_EQ(mng.peer(6).ask(32, 25, Payload().u8(5)), 0);
    auto f1 = mng.peer(1).recv_cmd(44, 2000ms), f2 = mng.peer(1).recv_cmd(44, 2000ms);
    ASSERT_TRUE(f1 && f2);
    EXPECT_NE(f1->act_id, f2->act_id);
    auto a1 = mng.peer(6).recv_cmd(kCgiSetResult, 2000ms), a2 = mng.peer(6).recv_cmd(kCgiSetResult, 2000ms);
    ASSERT_TRUE(a1 && a2);
    EXPECT_EQ(a1->act_id + a2->act_id, 63u);
    EXPECT_NE(a1->act_id, a2->act_id);
}

TEST_F(Requests, ForwardedQueryRelaysTheOwnersPayload)
{
    Bytes status = {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};
    mng.peer(3).respond(PeerRule::answer(37, 9, status));
    ASSERT_EQ(mng.peer(6).ask(41, 9), 0);
    auto a = mng.peer(6).recv_cmd(34, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->act_id, 41u);
    EXPECT_EQ(a->data, status);
}

TEST_F(Requests, LanguageIsStoredTheUiToldAndTheWebAnswered)
{
    ASSERT_EQ(mng.peer(6).ask(51, 138, Payload().u32(2)), 0);
    auto note = mng.peer(5).recv_cmd(49, 2000ms);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->act_id, 0xFFFFFFFFu);
    EXPECT_EQ(note->data.size(), 8u);
    EXPECT_EQ(note->word(0), 2u);
    auto a = mng.peer(6).recv_cmd(kCgiSetResult, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->word(0), 1u);
}

TEST_F(Requests, RebootSavesAtOnceAndTellsMiscWithoutAnswering)
{
    mng.peer(1).respond(PeerRule::result(44, 3, 1));
    ASSERT_EQ(mng.peer(6).ask(61, 25, Payload().u8(14)), 0);
    ASSERT_TRUE(mng.peer(6).recv_cmd(kCgiSetResult, 2000ms));
    ASSERT_EQ(mng.peer(6).ask(62, 116, Payload().u32(0)), 0);
    auto p = mng.peer(3).recv_cmd(74, 2000ms);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->word(0), 8191u);
    // Saved at once, not at the next flush.
    EXPECT_EQ(stored_int("ModuleList.gnss.PDOP"), 14);
    EXPECT_FALSE(mng.peer(6).recv(300ms));
}

class DebugRequests : public Requests
{
  protected:
    MngOptions options() const override
    {
        MngOptions o;
        o.config = factory_config([](json_t *r) { json_object_set_new(r, "LogLevel", json_string("debug")); });
        return o;
    }
};

TEST_F(DebugRequests, SharedDeviceSetAnswersTheNamedModule)
{
    ASSERT_EQ(mng.peer(6).ask(71, 430, Payload().u32(5)), 0);
    auto a = mng.peer(5).recv_cmd(17, 2000ms);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->act_id, 71u);
    EXPECT_EQ(a->data.size(), 360u);
    ASSERT_EQ(mng.peer(6).ask(72, 430, Payload().u32(4)), 0);
    ASSERT_EQ(mng.peer(6).ask(73, 443, Payload().u32(4).u32(1)), 0);
    auto c = mng.peer(4).recv_cmd(2, 2000ms);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->act_id, 73u);
    EXPECT_EQ(c->word(0), 1u);
    EXPECT_FALSE(mng.peer(4).recv_cmd(17, 100ms)); // the 430 naming module 4 got nothing
    std::this_thread::sleep_for(200ms);
    EXPECT_NE(mng.sandbox().read_file("/data/app/log/q19.log").find("unsupport mod id4"), std::string::npos);
}
