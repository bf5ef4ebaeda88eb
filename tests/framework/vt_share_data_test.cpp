/*
 * Tests the shared data area, a shared memory segment of SHARE_DATA_SIZE bytes holding ten blocks
 * at fixed offsets. Setters copy into these blocks and getters point into them. Each test also
 * maps the same segment through peer_attach, as a second process would, and checks the raw bytes
 * there. That makes stray writes, writes made before share_data_area_init and writes from null
 * sources visible. Log lines reach g_lines through vt_log_set_observer and are searched by
 * substring. TearDown detaches the manager's mapping and every peer mapping, because a fresh init
 * zeroes the area only when nobody else is attached.
 */
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/shm.h>
#include <vector>

#include "framework/vt_ipc_keys.h"
#include "framework/vt_log.h"
#include "framework/vt_share_data.h"
#include "framework/vt_shm.h"
#include "tests/support/sandbox.h"

namespace
{
std::vector<std::string> g_lines;
void observe(int, const char *line)
{
    g_lines.emplace_back(line);
}

// One row per setter: the block's place and the setter called with a byte
// source (nullptr for the null case).
struct BlockRow {
    const char *name;
    size_t offset;
    size_t size;
    std::function<int(const void *)> set;
    const char *null_message;
};

// Wraps each typed setter behind one const void * signature so the table can hold them all; a
// nullptr stays a null T pointer after the cast.
template <typename T> std::function<int(const void *)> setter(int (*fn)(const T *))
{
    return [fn](const void *p) { return fn(static_cast<const T *>(p)); };
}

// A function-local static builds the table once. Offsets ascend with gaps that no setter owns: for
// example, netlink para ends at 448 + 266 = 714, while work mode starts at 716.
const std::vector<BlockRow> &blocks()
{
    static const std::vector<BlockRow> rows = {
        {"3g status", 0, 96, setter(set_3g_status_share_data_area), "status_3g_p parameter is null."},
        {"3g para", 96, 336, setter(set_3g_para_share_data_area), "para_3g_p parameter is null."},
        {"netlink status", 432, 16, setter(set_netlink_status_share_data_area), "status_netlink parameter is null."},
        {"netlink para", 448, 266, setter(set_netlink_para_share_data_area), "Netlink parameter is null."},
        {"work mode", 716, 40, setter(set_work_mode_share_data_area), "para_3g_p parameter is null."},
        {"blh", 784, 32, setter(set_blh_share_data_area), "blh parameter is null."},
        {"base posinfo", 816, 24, setter(set_base_posinfo_share_data_area), "base_pos parameter is null."},
        {"base start", 840, 24, setter(set_base_station_start_coordinates_share_data_area),
         "base_pos parameter is null."},
        {"receiver info", 864, 80, setter(set_receiver_info_share_data_area), "rec_info parameter is null."},
        {"auto diffdata", 944, 16, setter(set_auto_diffdata_share_data_area), "auto_diffdata parameter is null."},
    };
    return rows;
}

// Pattern that differs per block, never zero.
std::vector<uint8_t> pattern(size_t size, uint8_t seed)
{
    // Bytes depend on both the seed and the position, so data written at a shifted offset, or
    // another block's data, fails the byte comparison.
    std::vector<uint8_t> p(size);
    for (size_t i = 0; i < size; ++i) {
        p[i] = static_cast<uint8_t>(seed + i % 200 + 1);
    }
    return p;
}
} // namespace

class ShareDataTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        g_lines.clear();
        vt_log_set_observer(observe);
    }
    void TearDown() override
    {
        vt_log_set_observer(nullptr);
        share_data_area_detach();
        for (void *p : peers) {
            shmdt(p);
        }
    }
    // Another process's view of the segment (the web interface).
    uint8_t *peer_attach()
    {
        vt_shm_seg seg{};
        // The same key file, project id and size as the manager give the same segment. The address
        // is kept in peers so that TearDown detaches it.
        EXPECT_EQ(vt_shm_attach(VT_SHARE_KEY_FILE, VT_SHARE_DATA_PROJ, SHARE_DATA_SIZE, &seg), 0);
        peers.push_back(seg.addr);
        return static_cast<uint8_t *>(seg.addr);
    }
    bool logged(const std::string &text) const
    {
        for (const std::string &l : g_lines) {
            if (l.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    Sandbox sb;
    std::vector<void *> peers;
};

TEST_F(ShareDataTest, SettersFailBeforeAttachAndChangeNothing)
{
    uint8_t *web = peer_attach();
    // The segment is filled before the calls and compared byte by byte after them: a failing
    // setter must leave it as it was.
    std::memset(web, 0xAB, SHARE_DATA_SIZE);
    ASSERT_EQ(share_data_area_attached(), 0);
    for (const BlockRow &row : blocks()) {
        g_lines.clear();
        std::vector<uint8_t> data = pattern(row.size, 7);
        EXPECT_EQ(row.set(data.data()), -1) << row.name;
        EXPECT_TRUE(logged(" : module init share data area failed or not initialized.\n")) << row.name;
        EXPECT_TRUE(logged("[ ERROR ]")) << row.name;
    }
    EXPECT_EQ(get_work_mode_share_data_area(), nullptr);
    EXPECT_EQ(publish_receiver_info_share_data_area("x"), -1);
    for (size_t i = 0; i < SHARE_DATA_SIZE; ++i) {
        ASSERT_EQ(web[i], 0xAB) << "byte " << i;
    }
}

TEST_F(ShareDataTest, EachSetterWritesExactlyItsBlock)
{
    ASSERT_EQ(share_data_area_init(), 0);
    EXPECT_EQ(share_data_area_attached(), 1);
    uint8_t *web = peer_attach();
    std::vector<uint8_t> want(SHARE_DATA_SIZE, 0);
    uint8_t seed = 0;
    // Seeds run 17, 34 and so on up to 170. The vector want accumulates every block written so
    // far, so a setter that overruns or writes at the wrong offset fails on its own row.
    for (const BlockRow &row : blocks()) {
        std::vector<uint8_t> data = pattern(row.size, seed += 17);
        ASSERT_EQ(row.set(data.data()), 0) << row.name;
        std::memcpy(want.data() + row.offset, data.data(), row.size);
        ASSERT_EQ(std::memcmp(web, want.data(), SHARE_DATA_SIZE), 0) << row.name;
    }
    // The gaps were never written.
    for (size_t i = 714; i < 716; ++i) {
        EXPECT_EQ(web[i], 0) << i;
    }
    for (size_t i = 756; i < 784; ++i) {
        EXPECT_EQ(web[i], 0) << i;
    }
    // Getters point at the blocks in the segment.
    const auto *base = reinterpret_cast<const uint8_t *>(get_3g_status_share_data_area());
    ASSERT_NE(base, nullptr);
    const void *getters[] = {
        get_3g_status_share_data_area(),      get_3g_para_share_data_area(),
        get_netlink_status_share_data_area(), get_netlink_para_share_data_area(),
        get_work_mode_share_data_area(),      get_blh_share_data_area(),
        get_base_posinfo_share_data_area(),   get_base_station_start_coordinates_share_data_area(),
        get_receiver_info_share_data_area(),  get_auto_diffdata_share_data_area(),
    };
    for (size_t i = 0; i < blocks().size(); ++i) {
        EXPECT_EQ(static_cast<const uint8_t *>(getters[i]) - base, static_cast<ptrdiff_t>(blocks()[i].offset))
            << blocks()[i].name;
    }
    EXPECT_EQ(std::memcmp(base, web, SHARE_DATA_SIZE), 0);
}

TEST_F(ShareDataTest, NullPointersAreRefusedWithTheirOwnLine)
{
    ASSERT_EQ(share_data_area_init(), 0);
    uint8_t *web = peer_attach();
    // Init has already run here, so a null source is the only cause of refusal. The area must stay
    // all zero afterwards.
    for (const BlockRow &row : blocks()) {
        g_lines.clear();
        EXPECT_EQ(row.set(nullptr), -1) << row.name;
        EXPECT_TRUE(logged(std::string(" : ") + row.null_message + "\n")) << row.name;
    }
    for (size_t i = 0; i < SHARE_DATA_SIZE; ++i) {
        ASSERT_EQ(web[i], 0) << "byte " << i;
    }
}

TEST_F(ShareDataTest, RestartKeepsBlocksWhileAnotherProcessStaysAttached)
{
    ASSERT_EQ(share_data_area_init(), 0);
    uint8_t *web = peer_attach();
    share_base_coordinates pos = {0.5, 1.25, 88.5};
    ASSERT_EQ(set_base_station_start_coordinates_share_data_area(&pos), 0);
    ASSERT_EQ(publish_receiver_info_share_data_area("Model X"), 0);

    // The manager restarts; the web interface keeps its mapping.
    share_data_area_detach();
    EXPECT_EQ(share_data_area_attached(), 0);
    ASSERT_EQ(share_data_area_init(), 0);
    EXPECT_EQ(get_base_station_start_coordinates_share_data_area()->height, 88.5);
    EXPECT_STREQ(get_receiver_info_share_data_area()->rec_type, "Model X");

    // With nobody else attached a fresh start zeroes the area.
    shmdt(web);
    // Cleared after the manual shmdt so that TearDown does not detach the same address a second
    // time.
    peers.clear();
    share_data_area_detach();
    ASSERT_EQ(share_data_area_init(), 0);
    EXPECT_EQ(get_base_station_start_coordinates_share_data_area()->height, 0.0);
    EXPECT_STREQ(get_receiver_info_share_data_area()->rec_type, "");
}

TEST_F(ShareDataTest, ReceiverInfoIsPaddedAndBounded)
{
    ASSERT_EQ(share_data_area_init(), 0);
    uint8_t *web = peer_attach();
    // The 80-byte block (rec_type 64 bytes, version 16) is filled with 0xEE, so every byte checked
    // afterwards must have been written by the publish call. The 100 R's are cut to 63 plus a
    // terminator.
    std::memset(web + 864, 0xEE, 80);
    ASSERT_EQ(publish_receiver_info_share_data_area(std::string(100, 'R').c_str()), 0);
    const share_receiver_info *info = get_receiver_info_share_data_area();
    EXPECT_EQ(std::string(info->rec_type), std::string(63, 'R'));
    EXPECT_EQ(info->rec_type[63], '\0');
    EXPECT_STREQ(info->version, "1.5.41");
    for (size_t i = 6; i < 16; ++i) {
        EXPECT_EQ(info->version[i], '\0');
    }
    EXPECT_EQ(web[944], 0); // the next block is untouched

    // A shorter name must zero the rest of the field rather than leave the tail of the earlier
    // one.
    ASSERT_EQ(publish_receiver_info_share_data_area("ab"), 0);
    for (size_t i = 2; i < 64; ++i) {
        EXPECT_EQ(info->rec_type[i], '\0') << i;
    }
}

TEST_F(ShareDataTest, AttachFailureLeavesTheFlagDown)
{
    // The key file's folder cannot be created: a plain file is in its way.
    std::filesystem::remove_all(sb.path("/usr/share"));
    sb.write_file("/usr/share", "not a folder");
    testing::internal::CaptureStderr();
    EXPECT_EQ(share_data_area_init(), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("creat key err"), std::string::npos);
    EXPECT_EQ(share_data_area_attached(), 0);
    // The getter yields nullptr while the area is unattached, and the setter returns -1 for it.
    EXPECT_EQ(set_work_mode_share_data_area(get_work_mode_share_data_area()), -1);
}
