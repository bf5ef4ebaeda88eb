// Files named by web requests: only regular files inside the upload folders
// are taken, and the export replaces whatever is planted at its path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <thread>

#include "action/cgi_config_file.h"
#include "conf/conf_file.h"
#include "framework/vt_clock.h"
#include "tests/support/sandbox.h"

namespace
{
class CgiConfigFile : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        conf_set_config_path(nullptr);
        sb.write_file("/tmp/up.cfg", "UPLOADED");
        sb.write_file("/mnt/fw/pkg.bin", "FIRMWARE");
        sb.write_file("/data/app/conf/secret.cfg", "SECRET");
        ASSERT_EQ(symlink(sb.path("/data/app/conf/secret.cfg").c_str(), sb.path("/tmp/link.cfg").c_str()), 0);
        ASSERT_EQ(symlink(sb.path("/data/app/conf").c_str(), sb.path("/tmp/dir").c_str()), 0);
    }
    bool ok(const char *path) { return cgi_upload_path_ok(path, std::strlen(path) + 1); }

    Sandbox sb;
};

TEST_F(CgiConfigFile, OnlyRegularFilesInsideTheUploadFoldersAreTaken)
{
    EXPECT_TRUE(ok("/tmp/up.cfg"));
    EXPECT_TRUE(ok("/mnt/fw/pkg.bin"));
    const char *refused[] = {
        "tmp/up.cfg",                       // relative
        "/tmp/../data/app/conf/secret.cfg", // climbs out
        "/data/app/conf/secret.cfg",        // outside the upload folders
        "/tmp/link.cfg",                    // a symlink
        "/tmp/dir/secret.cfg",              // through a symlinked folder
        "/tmp/missing.cfg",                 // absent
        "/mnt/fw",                          // a folder
        "/tmp/up\n.cfg",                    // control character
        "",                                 // empty
    };
    for (const char *p : refused) {
        EXPECT_FALSE(ok(p)) << p;
    }
    // A path that fills its field without a terminator is refused.
    char full[11];
    std::memcpy(full, "/tmp/up.cfg", sizeof(full));
    EXPECT_FALSE(cgi_upload_path_ok(full, sizeof(full)));
}

TEST_F(CgiConfigFile, ImportAndFirmwareTouchNothingForARefusedPath)
{
    EXPECT_EQ(cgi_import_config("/tmp/link.cfg", 64), 4u);
    EXPECT_EQ(cgi_import_config("/tmp/../data/app/conf/secret.cfg", 64), 4u);
    EXPECT_FALSE(sb.exists(conf_update_file_path()));
    EXPECT_EQ(cgi_firmware_update("/tmp/link.cfg", 64), 2u);
    EXPECT_FALSE(sb.exists(CGI_FIRMWARE_PATH));
    EXPECT_EQ(sb.read_file("/data/app/conf/secret.cfg"), "SECRET");

    // A configuration with a control character in a text is refused too.
    sb.write_file("/tmp/ctl.cfg", "{\"Records\": [{\"name\": \"r\\nw::0:0::/:/bin/sh\"}]}");
    EXPECT_EQ(cgi_import_config("/tmp/ctl.cfg", 64), 4u);
    EXPECT_FALSE(sb.exists(conf_update_file_path()));

    EXPECT_EQ(cgi_import_config("/tmp/up.cfg", 64), 1u);
    EXPECT_EQ(sb.read_file(conf_update_file_path()), "UPLOADED");
    EXPECT_FALSE(sb.exists("/tmp/up.cfg"));
    struct stat st {
    };
    ASSERT_EQ(stat(sb.path(conf_update_file_path()).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u); // it may hold passwords
    EXPECT_EQ(cgi_firmware_update("/mnt/fw/pkg.bin", 64), 1u);
    EXPECT_EQ(sb.read_file(CGI_FIRMWARE_PATH), "FIRMWARE");
    EXPECT_FALSE(sb.exists("/mnt/fw/pkg.bin"));
}

// Uploads are taken while another process keeps swapping their folder with a
// symlink to a folder outside (renameat2 RENAME_EXCHANGE in a loop): nothing
// there is ever read, moved or deleted, whichever moment the swap hits.
TEST_F(CgiConfigFile, SwappingTheUploadFolderForASymlinkReachesNothingOutside)
{
    sb.write_file("/secret/up/up.cfg", "SECRET");
    sb.write_file("/secret/up/pkg.bin", "SECRET");
    ASSERT_EQ(mkdir(sb.path("/tmp/up").c_str(), 0755), 0);
    ASSERT_EQ(symlink(sb.path("/secret/up").c_str(), sb.path("/tmp/swap").c_str()), 0);
    // The real folder, wherever its name is at the moment.
    int real = open(sb.path("/tmp/up").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(real, 0);
    auto put = [real](const char *name, const char *text) {
        int fd = openat(real, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ASSERT_EQ(write(fd, text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
            close(fd);
        }
    };
    std::atomic<bool> stop{false};
    const std::string a = sb.path("/tmp/up"), b = sb.path("/tmp/swap");
    std::thread swapper([&] {
        while (!stop.load()) {
            renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
        }
    });
    int taken = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end && !HasFailure()) {
        put("up.cfg", "UPLOADED");
        put("pkg.bin", "FIRMWARE");
        taken += cgi_import_config("/tmp/up/up.cfg", 64) == 1 ? 1 : 0;
        taken += cgi_firmware_update("/tmp/up/pkg.bin", 64) == 1 ? 1 : 0;
        EXPECT_EQ(sb.read_file("/secret/up/up.cfg"), "SECRET");
        EXPECT_EQ(sb.read_file("/secret/up/pkg.bin"), "SECRET");
        if (sb.exists(conf_update_file_path())) {
            EXPECT_EQ(sb.read_file(conf_update_file_path()), "UPLOADED");
        }
        if (sb.exists(CGI_FIRMWARE_PATH)) {
            EXPECT_EQ(sb.read_file(CGI_FIRMWARE_PATH), "FIRMWARE");
        }
    }
    stop = true;
    swapper.join();
    close(real);
    EXPECT_GT(taken, 0); // the race ran against uploads that were taken
}

TEST_F(CgiConfigFile, ExportReplacesAPlantedSymlinkWithAByteCopy)
{
    std::string text = "{\n  \"ConfigMagic\": \"7xx7xx7\",\n  \"x\": \"\\u00e9\"\n}\n";
    sb.write_file(CONF_DEFAULT_CONFIG_PATH, text);
    ASSERT_EQ(symlink(sb.path("/data/app/conf/secret.cfg").c_str(), sb.path(CGI_EXPORT_PATH).c_str()), 0);
    const char *path = cgi_export_config();
    ASSERT_NE(path, nullptr);
    EXPECT_STREQ(path, CGI_EXPORT_PATH);
    struct stat st {
    };
    ASSERT_EQ(lstat(sb.path(CGI_EXPORT_PATH).c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the web server's group, not every user
    EXPECT_EQ(sb.read_file(CGI_EXPORT_PATH), text);
    EXPECT_EQ(sb.read_file("/data/app/conf/secret.cfg"), "SECRET");
}
} // namespace

namespace
{
// The export holds every password: it is removed a minute after it was made,
// unless another file has taken its name since.
TEST_F(CgiConfigFile, ExportIsRemovedAMinuteLater)
{
    vt_clock_manual_install({1000, 0});
    sb.write_file(CONF_DEFAULT_CONFIG_PATH, "{}\n");
    for (bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced since" : "the export");
        ASSERT_NE(cgi_export_config(), nullptr);
        if (replaced) {
            ASSERT_EQ(unlink(sb.path(CGI_EXPORT_PATH).c_str()), 0);
            sb.write_file(CGI_EXPORT_PATH, "another");
        }
        vt_clock_manual_advance((CGI_EXPORT_KEEP_S - 1) * 1000000LL);
        EXPECT_EQ(cgi_export_expiry_task(), -1);
        EXPECT_TRUE(sb.exists(CGI_EXPORT_PATH));
        vt_clock_manual_advance(1000000LL);
        EXPECT_EQ(cgi_export_expiry_task(), 0);
        EXPECT_EQ(sb.exists(CGI_EXPORT_PATH), replaced);
        EXPECT_EQ(cgi_export_expiry_task(), -1); // once
    }
    vt_clock_set_source(nullptr);
}
} // namespace
