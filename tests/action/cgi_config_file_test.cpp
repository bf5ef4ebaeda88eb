// Files named by web requests: only regular files inside the upload folders
// are taken, and the export replaces whatever is planted at its path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "action/cgi_config_file.h"
#include "conf/conf_file.h"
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

    EXPECT_EQ(cgi_import_config("/tmp/up.cfg", 64), 1u);
    EXPECT_EQ(sb.read_file(conf_update_file_path()), "UPLOADED");
    EXPECT_FALSE(sb.exists("/tmp/up.cfg"));
    EXPECT_EQ(cgi_firmware_update("/mnt/fw/pkg.bin", 64), 1u);
    EXPECT_EQ(sb.read_file(CGI_FIRMWARE_PATH), "FIRMWARE");
    EXPECT_FALSE(sb.exists("/mnt/fw/pkg.bin"));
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
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(sb.read_file(CGI_EXPORT_PATH), text);
    EXPECT_EQ(sb.read_file("/data/app/conf/secret.cfg"), "SECRET");
}
} // namespace
