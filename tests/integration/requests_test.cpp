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
    // The stored value at `path` in the saved file (-1 when missing).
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
};
} // namespace

TEST_F(Requests, SilentOwnerIsAnsweredThreeAfterEightSecondsNotEarlier)
{
    mng.peer(1).respond(PeerRule::silence(44));
    auto sent = std::chrono::steady_clock::now();
    ASSERT_EQ(mng.peer(6).ask(23, 25, Payload().u8(9)), 0);
    auto a = mng.peer(6).recv_cmd(kCgiSetResult, 10000ms);
    ASSERT_TRUE(a);
    auto waited = std::chrono::steady_clock::now() - sent;
    EXPECT_EQ(a->word(0), 3u);
    EXPECT_GE(waited, 8000ms); // never before the 80 ticks
    // A late answer after the timeout is dropped: no second answer.
    auto fwd = mng.peer(1).recv_cmd(44, 100ms);
    ASSERT_TRUE(fwd);
    mng.peer(1).answer(fwd->act_id, 3, payload_result(1));
    EXPECT_FALSE(mng.peer(6).recv_cmd(kCgiSetResult, 500ms));
    // Nor is the late agreement stored: the manager still answers the old mask.
    ASSERT_EQ(mng.peer(6).ask(24, 26), 0);
    auto q = mng.peer(6).recv_cmd(48, 2000ms);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->data, Bytes{6});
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
