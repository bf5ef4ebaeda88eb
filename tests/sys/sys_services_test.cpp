/*
 * Tests the system-service helpers inside a sandbox that provides stub commands and fake /proc,
 * /update and mount files. The date is parsed from a stubbed `date` command and uptime from
 * /proc/uptime. Storage sizes come from /proc/mounts and are checked against statfs on the sandbox
 * root, processes are found by scanning /proc/<pid>/stat, and the hardware file is read raw. Most
 * tests are table-driven, with SCOPED_TRACE naming the input of a failing row.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/vfs.h>

#include "sys/sys_hw_file.h"
#include "sys/sys_services.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

class SysServicesTest : public ::testing::Test
{
  protected:
    // The sandbox is activated before each test body, so files written through sb and the helpers'
    // own lookups share the same root.
    void SetUp() override { sb.activate(); }
    Sandbox sb;
};

TEST_F(SysServicesTest, DateFromTheDateCommand)
{
    struct Case {
        const char *output;
        int rc;
        // An empty brace list sets all six fields to zero; the failing rows expect exactly that.
        sys_date want;
    } cases[] = {
        {"Tue Dec  4 11:51:47 UTC 2026", 0, {2026, 12, 4, 11, 51, 47}},
        {"Sat Jan 31 23:59:59 UTC 2000", 0, {2000, 1, 31, 23, 59, 59}},
        {"Mon Foo 12 01:02:03 UTC 2024", 0, {2024, 0, 12, 1, 2, 3}}, // unknown month stays unset
        {"Mon Dec 12 01:02:03 CET 2024", -1, {}},                    // not UTC: does not parse
        {"", -1, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.output);
        // printf with the text in single quotes keeps the inner spaces intact; the empty row
        // prints only a newline.
        sb.set_stub("date", std::string("printf '%s\\n' '") + c.output + "'\n");
        // Every field starts at 9, so each expected value shows the helper wrote that field. The
        // failing rows expect all zeros, so the struct is cleared even when parsing fails.
        sys_date d = {9, 9, 9, 9, 9, 9};
        testing::internal::CaptureStderr();
        EXPECT_EQ(sys_get_date(&d), c.rc);
        std::string err = testing::internal::GetCapturedStderr();
        // The raw command output is echoed to stderr after the "Output was:-" marker on every row,
        // including the failing ones.
        EXPECT_NE(err.find(std::string("Output was:-\n") + c.output), std::string::npos);
        // A zero month with success marks the unknown-month row. It still returns 0 but reports
        // the month text it could not map.
        if (c.rc == 0 && c.want.month == 0) {
            EXPECT_NE(err.find("can not parse mouth:Foo\n"), std::string::npos);
        }
        EXPECT_EQ(d.year, c.want.year);
        EXPECT_EQ(d.month, c.want.month);
        EXPECT_EQ(d.day, c.want.day);
        EXPECT_EQ(d.hour, c.want.hour);
        EXPECT_EQ(d.minute, c.want.minute);
        EXPECT_EQ(d.second, c.want.second);
    }
}

TEST_F(SysServicesTest, UptimeIsTheWholeSeconds)
{
    struct Case {
        const char *content; // nullptr: no file
        int rc;
        uint32_t want;
    } cases[] = {
        {"12345.67 54321.00\n", 0, 12345},
        {"7.00 1.00\n", 0, 7},
        {"12345 6\n", -1, 0},
        {"abc.5\n", -1, 0},
        {"", -1, 0},
        {nullptr, -1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content != nullptr ? c.content : "(missing)");
        // Removing the previous row's file lets the nullptr row test a missing file. fs::remove on
        // an absent path just returns false.
        fs::remove(sb.path("/proc/uptime"));
        if (c.content != nullptr) {
            sb.write_file("/proc/uptime", c.content);
        }
        uint32_t secs = 0;
        testing::internal::CaptureStderr();
        EXPECT_EQ(sys_get_uptime(&secs), c.rc);
        // Failure messages are captured and dropped so they do not clutter the test output.
        testing::internal::GetCapturedStderr();
        // The fraction is cut off, not rounded: "12345.67" gives 12345. "12345 6" fails because it
        // has no decimal point.
        EXPECT_EQ(secs, c.want);
    }
}

TEST_F(SysServicesTest, StorageFiguresFromMounts)
{
    fs::create_directories(sb.path("/data"));
    fs::create_directories(sb.path("/mnt/usb disk"));
    sb.write_file("/proc/mounts", "/dev/root / ext4 rw,relatime 0 0\n"
                                  "proc /proc proc rw 0 0\n"
                                  "/dev/mmcblk0p6 /data ext4 rw 0 0\n"
                                  "/dev/mmcblk0p7 /data ext4 rw 0 0\n"
                                  "/dev/mmcblk0p1 /boot vfat rw 0 0\n");
    // Every mount point lies on the file system of the sandbox root.
    struct statfs st {
    };
    // Every mount directory lies under the sandbox root, so one statfs of the root gives the
    // figures each mount should report.
    ASSERT_EQ(statfs(sb.root().c_str(), &st), 0);
    // Blocks times block size over 1048576 gives MiB; for example, 262144 blocks of 4096 bytes
    // give 1024.0.
    double total = static_cast<double>(st.f_blocks) * static_cast<double>(st.f_bsize) / 1048576.0;
    double avail = static_cast<double>(st.f_bavail) * static_cast<double>(st.f_bsize) / 1048576.0;
    // Rounds half up: 1023.5 becomes 1024 and 1023.4 becomes 1023.
    auto mb = [](double v) { return static_cast<uint32_t>(v + 0.5); };

    sys_storage_info one{};
    ASSERT_EQ(sys_get_storage(&one, "/dev/root"), 0);
    // Free space may move a little between the two statfs calls.
    EXPECT_EQ(one.total_mb, mb(total));
    // A two-MB tolerance allows for free space changing between the helper's statfs and the one
    // above.
    EXPECT_NEAR(one.avail_mb, mb(avail), 2.0);
    EXPECT_EQ(one.used_mb, one.total_mb - one.avail_mb);

    // "/dev/mmcblk0p" matches two devices, each counted once per mount.
    sys_storage_info two{};
    ASSERT_EQ(sys_get_storage(&two, "/dev/mmcblk0p6"), 0);
    sys_storage_info prefix{};
    ASSERT_EQ(sys_get_storage(&prefix, "/dev/mmcblk0p"), 0);
    EXPECT_EQ(two.total_mb, mb(total));
    // mb(2 * total) rounds the sum once, so mounts under one prefix are added before rounding. For
    // example, 2 × 1023.4 gives 2047, not 2 × 1023 = 2046.
    EXPECT_EQ(prefix.total_mb, mb(2 * total));

    sys_storage_info internal{};
    ASSERT_EQ(sys_get_internal_storage(&internal), 0);
    EXPECT_EQ(internal.total_mb, 3 * mb(total)); // three prefixes, each rounded
    EXPECT_EQ(internal.used_mb, internal.total_mb - internal.avail_mb);

    // No USB stick: zeros. Then one mounted on a path with a space.
    sys_storage_info usb = {1, 2, 3};
    ASSERT_EQ(sys_get_usb_storage(&usb), 0);
    EXPECT_EQ(usb.total_mb, 0u);
    EXPECT_EQ(usb.avail_mb, 0u);
    EXPECT_EQ(usb.used_mb, 0u);
    // /proc/mounts writes a space in a path as the octal escape \040. The helper must turn it back
    // into a space to reach "/mnt/usb disk".
    sb.write_file("/proc/mounts", "/dev/sda1 /mnt/usb\\040disk vfat rw 0 0\n");
    ASSERT_EQ(sys_get_usb_storage(&usb), 0);
    EXPECT_EQ(usb.total_mb, mb(total));

    testing::internal::CaptureStderr();
    // A null output pointer is refused with -1, and the parameter is named on stderr.
    EXPECT_EQ(sys_get_storage(nullptr, "/dev/root"), -1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("parameter si is invalid\n"), std::string::npos);
}

TEST_F(SysServicesTest, FindProcessesByNamePrefix)
{
    // A stat line holds the pid and then the command name in parentheses; the name is what the
    // scan matches.
    sb.write_file("/proc/101/stat", "101 (udhcpc) S 1 101 101 0 -1\n");
    sb.write_file("/proc/102/stat", "102 (hostapd) S 1 102 102 0 -1\n");
    sb.write_file("/proc/103/stat", "103 (udhcpc) S 1 103 103 0 -1\n");
    // The garbage file, the non-numeric /proc/net entry and the directory without a stat file must
    // all be skipped; none adds to any count.
    sb.write_file("/proc/104/stat", "garbage\n");
    sb.write_file("/proc/net/stat", "1 (udhcpc) S\n"); // not a process entry
    fs::create_directories(sb.path("/proc/105"));      // no stat file
    struct Case {
        const char *name;
        int max;
        int want;
    } cases[] = {
        {"udhcpc", 5, 2},  {"udhcp", 5, 2},   {"udhcpc", 1, 1},
        {"udhcpcd", 5, 0}, {"hostapd", 5, 1}, {"wpa_supplicant", 1, 0},
    };
    for (const Case &c : cases) {
        int pids[5] = {};
        int n = sys_find_pids_by_name(c.name, pids, c.max);
        EXPECT_EQ(n, c.want) << c.name << " max " << c.max;
        for (int i = 0; i < n && i < 5; ++i) {
            EXPECT_TRUE(pids[i] == 101 || pids[i] == 102 || pids[i] == 103) << pids[i];
        }
    }
    int pid = 0;
    ASSERT_EQ(sys_find_pids_by_name("hostapd", &pid, 1), 1);
    EXPECT_EQ(pid, 102);

    // Without /proc the scan fails with a negative result and reports the open failure.
    fs::remove_all(sb.path("/proc"));
    testing::internal::CaptureStderr();
    EXPECT_LT(sys_find_pids_by_name("udhcpc", &pid, 1), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot open /proc "), std::string::npos);
}

TEST_F(SysServicesTest, RawHardwareFile)
{
    uint8_t buf[HW_FILE_SIZE];
    std::memset(buf, 0x55, sizeof(buf));
    // With no hardware file the helper returns 1 and zero-fills the whole buffer; the 0x55 fill
    // shows every byte was written.
    EXPECT_EQ(sys_read_hw_file(buf), 1);
    for (uint8_t b : buf) {
        ASSERT_EQ(b, 0);
    }

    std::string big(300, 'x');
    // The serial is planted at offset 11 inside a run of 'x' bytes, and the exact expected string
    // shows only that field is taken.
    big.replace(11, 7, "SN77777");
    sb.write_file("/update/hw/sys", big);
    EXPECT_EQ(sys_read_hw_file(buf), 0);
    // Only the first HW_FILE_SIZE bytes of the longer file land in the buffer.
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), sizeof(buf)), big.substr(0, HW_FILE_SIZE));
    char serial[HW_FILE_SERIAL_LEN + 1];
    sys_hw_file_serial(buf, serial);
    EXPECT_STREQ(serial, "SN77777");

    sb.write_file("/update/hw/sys", "short");
    // A short file still returns 0: its five bytes are copied and the rest of the buffer is
    // zeroed.
    EXPECT_EQ(sys_read_hw_file(buf), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 5), "short");
    for (size_t i = 5; i < HW_FILE_SIZE; ++i) {
        ASSERT_EQ(buf[i], 0) << i;
    }
}
