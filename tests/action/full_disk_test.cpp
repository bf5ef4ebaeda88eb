// A full disk: every file the manager rewrites (the configuration, the Wi-Fi
// access-point and FTP server files, the radio channel plan) stays whole when
// a save hits ENOSPC and is saved once space returns; the FTP push log keeps
// no torn line. Each case runs on a tmpfs of a few pages, in a child process.
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

#include "action/mng_action__ftp_push.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "conf/conf_file.h"
#include "sys/server_ctl.h"
#include "tests/conf/conf_fixture.h"
#include "tests/support/sandbox.h"
#include "tests/support/small_disk.h"

namespace
{
// Failed checks of the running test so far (the child's verdict counts its own).
int failed_checks()
{
    const ::testing::TestResult *r = ::testing::UnitTest::GetInstance()->current_test_info()->result();
    int n = 0;
    for (int i = 0; i < r->total_part_count(); ++i) {
        n += r->GetTestPartResult(i).failed() ? 1 : 0;
    }
    return n;
}

struct DiskCase {
    const char *name;
    const char *dir;                              // the small disk's mount point (system path)
    const char *file;                             // the file that must stay whole
    std::function<void(const Sandbox &)> prepare; // on the empty small disk: the file as it was
    std::function<int()> save;                    // 0 when saved
    const char *saved_text;                       // found in the file once saved
};

void load_factory_config(const Sandbox &sb)
{
    sb.write_file("/data/app/conf/q19.cfg", factory_text());
    conf_set_config_path(nullptr);
    ASSERT_EQ(init_config(), 0);
}

int save_config()
{
    return conf_set_pdop_mask(9) == 0 && conf_flush_if_dirty() == 1 ? 0 : -1;
}

int save_plan()
{
    conf_channel_plan p{};
    p.high_num = 1;
    p.high[0] = {8, 462.125f, CONF_CHANNEL_TYPE_A, {}};
    return conf_set_channel_list(&p);
}

const DiskCase kCases[] = {
    {"configuration", "/data/app/conf", "/data/app/conf/q19.cfg", load_factory_config, save_config, "\"PDOP\": 9"},
    {"access point", "/etc", "/etc/hostapd.conf",
     [](const Sandbox &sb) {
         load_factory_config(sb);
         sb.write_file("/etc/hostapd.conf", "ssid=before\n", 0600);
     },
     [] { return conf_set_wifi_ap_param("after", 5, 2, "12345678", 8); }, "ssid=after\n"},
    {"ftp server", "/data/config", "/data/config/vsftpd.conf",
     [](const Sandbox &sb) { sb.write_file("/data/config/vsftpd.conf", "local_root=/before\n"); },
     [] { return create_ftp_config_file(0, "/data/after", 5, 1000); }, "local_root=/data/after\n"},
    {"channel plan", "/data/app/conf", CONF_CHANNEL_FILE,
     [](const Sandbox &sb) {
         load_factory_config(sb);
         sb.write_file(CONF_CHANNEL_FILE, "L1:421.5000,R\r\n");
         sb.write_file(CONF_CHANNEL_BACK_FILE, "L1:421.5000,R\r\n");
         ASSERT_EQ(conf_init_channel(), 0);
     },
     save_plan, "H9:462.1250,A\r\n"},
    // The log ends 40 bytes short of a page: the next line fits only in part.
    {"ftp push log", "/mnt/repo/push_log", FTP_PUSH_LOG_PATH,
     [](const Sandbox &sb) { sb.write_file(FTP_PUSH_LOG_PATH, std::string(4096 - 42, 'x') + "\r\n"); },
     [] { return record_ftp_push_log(1, FTP_PUSH_RESULT_SUCCESS, "/mnt/repo/record/a.dat"); }, "record/a.dat"},
};
} // namespace

TEST(FullDisk, FilesStayWholeOnENOSPCAndAreSavedWhenSpaceReturns)
{
    Sandbox sb;
    sb.activate();
    for (const DiskCase &c : kCases) {
        SCOPED_TRACE(c.name);
        int rc = run_on_small_disk(sb.path(c.dir), 256, [&] {
            const int failed_before = failed_checks();
            c.prepare(sb);
            const std::string before = sb.read_file(c.file);
            if (!fill_disk(sb.path(c.dir))) {
                ADD_FAILURE() << "the small disk did not fill up";
                return false;
            }
            EXPECT_NE(c.save(), 0) << "a failed save reported success";
            EXPECT_EQ(sb.read_file(c.file), before);
            EXPECT_FALSE(sb.exists(std::string(c.file) + ".tmp"));
            unlink(sb.path(std::string(c.dir) + "/.filler").c_str());
            EXPECT_EQ(c.save(), 0);
            const std::string after = sb.read_file(c.file);
            EXPECT_NE(after.find(c.saved_text), std::string::npos) << after;
            EXPECT_EQ(after.rfind(before, 0), std::string(c.file) == FTP_PUSH_LOG_PATH ? 0u : std::string::npos)
                << "only the push log keeps its old lines";
            conf_free_config();
            return failed_checks() == failed_before;
        });
        if (rc == kSmallDiskUnavailable) {
            GTEST_SKIP() << "user and mount namespaces are not available here";
        }
        EXPECT_EQ(rc, 0);
    }
}
