/*
 * Tests ftp_account_create against a sandboxed /etc/passwd that holds two accounts with user id
 * 1006. The account programs are replaced by shell scripts whose calls are recorded. A successful
 * create deletes every account with that user id, in file order, then adds the new name with that
 * id and a nologin shell, giving adduser the password on standard input for both prompts. Names
 * and passwords that could be misread are refused before any account program runs, and a failing
 * adduser must leave the account files exactly as they were.
 */
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "sys/ftp_account.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace
{
using Argv = std::vector<std::string>;

// SetUp creates these files empty next to passwd and group; after a successful create none of them
// may remain.
const char *const kLockFiles[] = {"/etc/passwd+", "/etc/passwd-", "/etc/passwd~",
                                  "/etc/group+",  "/etc/group-",  "/etc/group~"};

class FtpAccountTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        // Both olduser and other have user id 1006, so both must be deleted; other comes after the
        // malformed line, so that line must be skipped without ending the scan.
        sb.write_file("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\n"
                                     "olduser:x:1006:1006::/mnt:/bin/nologin\n"
                                     "bob:x:1000:1000::/home/bob:/bin/sh\n"
                                     "a line that is not an account\n"
                                     "other:x:1006:1006::/mnt:/bin/nologin\n");
        for (const char *f : kLockFiles) {
            sb.write_file(f, "");
        }
        // This adduser only copies its standard input into a file, so the test can see exactly
        // what the password prompts received.
        sb.set_stub("adduser", "cat > '" + sb.path("/tmp/adduser_stdin") + "'\n");
    }
    // Every recorded account command.
    std::vector<Argv> account_calls() const
    {
        std::vector<Argv> out;
        for (const Argv &a : sb.calls()) {
            // Only deluser, adduser, chpasswd and passwd count; any other recorded program is
            // ignored.
            if (a[0] == "adduser" || a[0] == "deluser" || a[0] == "chpasswd" || a[0] == "passwd") {
                out.push_back(a);
            }
        }
        return out;
    }
    Sandbox sb;
};
} // namespace

TEST_F(FtpAccountTest, ReplacesTheAccountsOfItsUserIdAndGivesThePasswordOnStdin)
{
    // Space, colon and dollar in the password reach adduser unchanged, written once per prompt and
    // each followed by a newline.
    EXPECT_EQ(ftp_account_create("ftpuser", "pa ss:w0rd$"), 0);
    EXPECT_EQ(account_calls(), (std::vector<Argv>{{"deluser", "olduser"},
                                                  {"deluser", "other"},
                                                  {"adduser", "-s", "/bin/nologin", "-u", "1006", "ftpuser"}}));
    EXPECT_EQ(sb.read_file("/tmp/adduser_stdin"), "pa ss:w0rd$\npa ss:w0rd$\n");
    for (const char *f : kLockFiles) {
        EXPECT_FALSE(sb.exists(f)) << f;
    }

    // The configured user itself with the account's user id is re-created.
    sb.clear_calls();
    // Naming an existing account that has the shared id 1006 is allowed: it is deleted along with
    // the other and then added again.
    EXPECT_EQ(ftp_account_create("olduser", "pw"), 0);
    EXPECT_EQ(account_calls(), (std::vector<Argv>{{"deluser", "olduser"},
                                                  {"deluser", "other"},
                                                  {"adduser", "-s", "/bin/nologin", "-u", "1006", "olduser"}}));
}

TEST_F(FtpAccountTest, RefusesWithoutChangingAnyAccount)
{
    // Every case must return -1 and, taken together, the cases must run no account command.
    struct Case {
        const char *user;
        const char *password;
    } cases[] = {
        {"bob", "pw"},      // exists with another user id
        {"root", "pw"},     // likewise
        {"-D", "pw"},       // would be read as an option
        {"ftp user", "pw"}, // not a plain account name
        {"ftp;reboot", "pw"}, {"", "pw"},
        {"..", "pw"}, // home "/" for the FTP user
        {".", "pw"},          {".hidden", "pw"},
        {"9lives", "pw"},     {"a23456789012345678901234567890123", "pw"}, // 33 characters
        {"ftpuser", ""},      {"ftpuser", "pw\nroot"},                     // a second line would answer the next prompt
        {nullptr, "pw"},      {"ftpuser", nullptr},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ftp_account_create(c.user, c.password), -1) << (c.user ? c.user : "(null)");
    }
    EXPECT_TRUE(account_calls().empty());

    // Without a passwd file, even a valid name and password are refused, again with no account
    // command.
    fs::remove(sb.path("/etc/passwd"));
    EXPECT_EQ(ftp_account_create("ftpuser", "pw"), -1);
    EXPECT_TRUE(account_calls().empty());
}

TEST_F(FtpAccountTest, PortableNamesAreAccepted)
{
    // A leading underscore, capitals, dots and hyphens inside the name, and exactly 32 characters
    // are accepted; the 33-character case above is the other side of that limit.
    for (const char *name : {"_ftp", "Ftp.user-1", "a2345678901234567890123456789012"}) {
        EXPECT_EQ(ftp_account_create(name, "pw"), 0) << name;
    }
}

// deluser really edits the database here; a failing adduser must leave the
// old accounts in place, files byte for byte and with their modes.
TEST_F(FtpAccountTest, AFailedAddPutsTheOldAccountsBack)
{
    // Kept for comparison after the failed add; the deluser script below really removes lines, so
    // only a restore can make the files equal again.
    const std::string passwd = sb.read_file("/etc/passwd");
    // shadow is written with mode 0600, so the restore must keep that mode as well as the bytes.
    sb.write_file("/etc/shadow", "root:*:19000:0:99999:7:::\nolduser:$1$x$y:19000:0:99999:7:::\n", 0600);
    sb.write_file("/etc/group", "root:x:0:\nolduser:x:1006:\n");
    // The script deletes the lines that start with the account name and a colon from passwd,
    // shadow and group.
    sb.set_stub("deluser", "for f in passwd shadow group; do sed -i \"/^$1:/d\" '" + sb.path("/etc") + "'/$f; done\n");
    sb.set_stub("adduser", "exit 1\n");
    LogCapture log;
    EXPECT_EQ(ftp_account_create("ftpuser", "pw"), -1);
    EXPECT_TRUE(log.contains("adduser ftpuser failed"));
    // Both 1006 accounts were deleted before adduser failed, so the equal files below can only
    // come from a restore.
    EXPECT_EQ(sb.calls("deluser").size(), 2u);
    EXPECT_EQ(sb.read_file("/etc/passwd"), passwd);
    EXPECT_EQ(sb.read_file("/etc/shadow"), "root:*:19000:0:99999:7:::\nolduser:$1$x$y:19000:0:99999:7:::\n");
    EXPECT_EQ(sb.read_file("/etc/group"), "root:x:0:\nolduser:x:1006:\n");
    EXPECT_EQ(fs::status(sb.path("/etc/shadow")).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    // No gshadow existed before, and the restore must not create one.
    EXPECT_FALSE(sb.exists("/etc/gshadow"));
}
