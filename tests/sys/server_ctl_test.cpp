/*
 * Exercises the web server and FTP server controls inside a Sandbox whose path() maps device paths
 * to test files. The web tests copy the shipped lighttpd configuration into the sandbox and point
 * its certificate line at a throw-away certificate. After each edit they have the installed
 * lighttpd check the result and compare the file with the expected text. The FTP tests replace
 * vsftpd with a recorded root script and fake its running process with a /proc stat entry. Start,
 * stop and the generated configuration are then checked from the recorded calls and the written
 * files.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "sys/server_ctl.h"
#include "sys/sys_cmd.h"
#include "tests/support/sandbox.h"

namespace fs = std::filesystem;

namespace
{
using Argv = std::vector<std::string>;

const char kLighttpd[] = "/usr/sbin/lighttpd";
const char kWebConf[] = "/data/web/config/lighttpd.conf";

// Searches again just past the inserted text, so a replacement that contains `from` is not matched
// again: replacing "80" by "8080" in "port 80" inserts at 5 and resumes at 9, giving "port 8080"
// once.
std::string replace_all(std::string s, const std::string &from, const std::string &to)
{
    for (size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size())) {
        s.replace(pos, from.size(), to);
    }
    return s;
}

// Reads a whole file of the source tree, relative to MNG_SOURCE_DIR; a file that cannot be opened
// yields an empty string.
std::string read_source_file(const std::string &rel)
{
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/" + rel);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}
} // namespace

// The shipped web server configuration, edited and checked by the real web server.
class WebServerConfTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (!fs::exists(kLighttpd)) {
            GTEST_SKIP() << kLighttpd << " is not installed (scripts/deps installs it)";
        }
        sb.activate();
        // A throw-away certificate so that the HTTPS block loads.
        std::string pem = sb.path("/data/web/config/server.pem");
        std::string key = sb.path("/tmp/key.pem"), crt = sb.path("/tmp/crt.pem");
        // An EC P-256 key and a self-signed certificate, with openssl's output discarded; a failed
        // run skips the test rather than failing it.
        int rc = sys_cmd_argv({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                               "-nodes", "-subj", "/CN=receiver", "-days", "2", "-keyout", key, "-out", crt},
                              {.out = "/dev/null", .err = "/dev/null"});
        if (rc != 0) {
            GTEST_SKIP() << "openssl could not make a test certificate";
        }
        // server.pem holds the certificate followed by its key in one file.
        sb.write_file("/data/web/config/server.pem", sb.read_file("/tmp/crt.pem") + sb.read_file("/tmp/key.pem"));
        // Only the quoted certificate path is rewritten to the sandbox copy; `original` keeps this
        // text as the baseline each edit is compared against.
        original =
            replace_all(read_source_file("etc/lighttpd.conf"), "\"/data/web/config/server.pem\"", "\"" + pem + "\"");
        sb.write_file(kWebConf, original);
    }
    // lighttpd's own check of the configuration, with its modules loaded.
    int lighttpd_check() const
    {
        return sys_cmd_argv({kLighttpd, "-tt", "-f", sb.path(kWebConf)}, {.out = "/dev/null"});
    }
    Sandbox sb;
    std::string original;
};

TEST_F(WebServerConfTest, EachEditKeepsAValidConfigurationWithTheRequestedValue)
{
    // The baseline must load and hold the three lines the edits target, or the expected texts
    // below would be built from lines that are not there.
    ASSERT_EQ(lighttpd_check(), 0);
    ASSERT_NE(original.find("\nserver.port = 80\n"), std::string::npos);
    ASSERT_NE(original.find("$SERVER[\"socket\"] == \":443\" {"), std::string::npos);
    ASSERT_NE(original.find("ssl.engine = \"enable\""), std::string::npos);

    EXPECT_EQ(web_server_set_http_port(8080), 0);
    EXPECT_EQ(lighttpd_check(), 0);
    // `want` accumulates every edit so far, so each comparison also proves the earlier edits were
    // kept and nothing else changed.
    std::string want = replace_all(original, "server.port = 80\n", "server.port = 8080\n");
    EXPECT_EQ(sb.read_file(kWebConf), want);

    EXPECT_EQ(web_server_set_https_port(8443), 0);
    EXPECT_EQ(lighttpd_check(), 0);
    want = replace_all(want, "== \":443\" {", "== \":8443\" {");
    EXPECT_EQ(sb.read_file(kWebConf), want);

    // The test expects 1 to write "disable" and 0 to restore "enable".
    EXPECT_EQ(web_server_set_https_engine(1), 0);
    EXPECT_EQ(lighttpd_check(), 0);
    EXPECT_EQ(sb.read_file(kWebConf), replace_all(want, "ssl.engine = \"enable\"", "ssl.engine = \"disable\""));

    EXPECT_EQ(web_server_set_https_engine(0), 0);
    EXPECT_EQ(lighttpd_check(), 0);
    EXPECT_EQ(sb.read_file(kWebConf), want);

    EXPECT_EQ(web_server_set_https_engine(5), 0); // edits nothing
    EXPECT_EQ(sb.read_file(kWebConf), want);

    // Setting the defaults back restores the shipped text byte for byte.
    EXPECT_EQ(web_server_set_http_port(80), 0);
    EXPECT_EQ(web_server_set_https_port(443), 0);
    EXPECT_EQ(sb.read_file(kWebConf), original);
}

TEST(WebServerCtl, RestartRunsTheScriptAndAMissingFileIsAFailure)
{
    Sandbox sb;
    sb.activate();
    // sb.calls records the argv of each call to a root script, here the restart script with the
    // single argument "restart".
    sb.add_root_script("/data/app/scripts/web.sh");
    EXPECT_EQ(web_server_restart(), 0);
    EXPECT_EQ(sb.calls("web.sh"), (std::vector<Argv>{{"web.sh", "restart"}}));

    // A file without the expected line stays as it is and counts as edited;
    // a file that is not there is not.
    sb.write_file(kWebConf, "server.document-root = \"/www\"\n");
    EXPECT_EQ(web_server_set_http_port(8080), 0);
    EXPECT_EQ(sb.read_file(kWebConf), "server.document-root = \"/www\"\n");
    fs::remove(sb.path(kWebConf));
    // With the file gone both setters return -1.
    EXPECT_EQ(web_server_set_http_port(8080), -1);
    EXPECT_EQ(web_server_set_https_engine(0), -1);
}

class FtpServerTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        // vsftpd is a recorded stub, so starting the server never runs a real FTP daemon.
        sb.add_root_script("/usr/sbin/vsftpd");
        // The daemon is found by its process name under the root's /proc.
        sb.write_file("/proc/321/stat", "321 (vsftpd) S 1 321 321 0 -1\n");
    }
    Sandbox sb;
};

TEST_F(FtpServerTest, ConfigurationFileHoldsTheFixedLinesAndTheCappedValues)
{
    // 25 requested clients are written as max_clients=10, and the rate 100 goes to both the
    // anonymous and the local limit.
    EXPECT_EQ(create_ftp_config_file(0, "/mnt", 25, 100), 0);
    EXPECT_EQ(sb.read_file("/data/config/vsftpd.conf"), "anonymous_enable=no\n"
                                                        "local_enable=yes\n"
                                                        "write_enable=yes\n"
                                                        "local_umask=022\n"
                                                        "anon_upload_enable=no\n"
                                                        "anon_mkdir_write_enable=no\n"
                                                        "dirmessage_enable=YES\n"
                                                        "xferlog_enable=YES\n"
                                                        "connect_from_port_20=YES\n"
                                                        "chown_uploads=no\n"
                                                        "xferlog_file=/var/log/vsftpd.log\n"
                                                        "listen=YES\n"
                                                        "local_root=/mnt\n"
                                                        "max_clients=10\n"
                                                        "anon_max_rate=100\n"
                                                        "local_max_rate=100\n"
                                                        "chroot_local_user=no\n");
    EXPECT_EQ(create_ftp_config_file(1, "/media/sda1", 3, 0), 0);
    std::string conf = sb.read_file("/data/config/vsftpd.conf");
    // rfind at position 0 checks that the file starts with these lines: anonymous mode 1 flips
    // both login switches.
    EXPECT_EQ(conf.rfind("anonymous_enable=yes\nlocal_enable=no\n", 0), 0u);
    EXPECT_NE(conf.find("\nlocal_root=/media/sda1\nmax_clients=3\n"), std::string::npos);

    // A root directory that would add keys, or none, is refused and the file kept.
    EXPECT_EQ(create_ftp_config_file(0, "/mnt\nanonymous_enable=yes", 5, 0), -1);
    // A null root is refused too; after both refusals the file still holds the text from the
    // previous successful call.
    EXPECT_EQ(create_ftp_config_file(0, nullptr, 5, 0), -1);
    EXPECT_EQ(sb.read_file("/data/config/vsftpd.conf"), conf);
}

TEST_F(FtpServerTest, StartingTwiceStopsTheFirstDaemonAndRemovesItsLog)
{
    // Each launch is expected to pass the sandbox path of the generated configuration as its only
    // argument.
    const Argv launch = {"vsftpd", sb.path("/data/config/vsftpd.conf")};
    // The daemon is started in the background and is seen running before its
    // stub has written its call: wait (bounded) for each launch's record.
    auto wait_launches = [&](size_t n) {
        // At most 500 polls of 10 ms, so a launch that never records gives up after about five
        // seconds and the comparisons below fail.
        for (int i = 0; i < 500 && sb.calls("vsftpd").size() < n; ++i) {
            usleep(10000);
        }
    };
    EXPECT_EQ(ftp_server_start(0, "/mnt", 5, 0), 0);
    wait_launches(1);
    sb.write_file("/var/log/vsftpd.log", "transfer\n");
    EXPECT_EQ(ftp_server_start(0, "/mnt", 5, 0), 0);
    // The second start is expected to delete the log left by the first daemon.
    EXPECT_FALSE(sb.exists("/var/log/vsftpd.log"));
    wait_launches(2);
    std::vector<Argv> seen;
    // Only killall and vsftpd calls are kept, so other commands run by the start do not disturb
    // the expected order, in which each launch follows a killall.
    for (const Argv &a : sb.calls()) {
        if (a[0] == "killall" || a[0] == "vsftpd") {
            seen.push_back(a);
        }
    }
    EXPECT_EQ(seen, (std::vector<Argv>{{"killall", "vsftpd"}, launch, {"killall", "vsftpd"}, launch}));
}

TEST_F(FtpServerTest, StartReportsAnUnwrittenConfigurationAndAnUnseenDaemon)
{
    fs::remove_all(sb.path("/data/config"));
    // Without /data/config the configuration cannot be written: the start returns 1 and no daemon
    // is launched.
    EXPECT_EQ(ftp_server_start(0, "/mnt", 5, 0), 1);
    EXPECT_TRUE(sb.calls("vsftpd").empty());

    fs::create_directories(sb.path("/data/config"));
    fs::remove_all(sb.path("/proc/321"));
    // With the fake process entry gone the daemon is not seen after launch, which the start
    // reports as 2.
    EXPECT_EQ(ftp_server_start(0, "/mnt", 5, 0), 2);
    EXPECT_EQ(ftp_server_stop(), 0);
    // The test expects three killall calls in all by the end of the stop.
    EXPECT_EQ(sb.calls("killall").size(), 3u);
}

// Only a process named exactly "vsftpd" is the server: an upload or a tool
// with "ftp" in its name or command line is not.
TEST_F(FtpServerTest, OnlyTheDaemonsOwnProcessNameCountsAsRunning)
{
    // Each case renames the fake process 321 while ps prints an ncftpput upload whose command line
    // mentions ftp; only the exact name "vsftpd" is expected to give 0, and every near miss 2, a
    // daemon not seen.
    struct Case {
        const char *comm;
        int result;
    } cases[] = {
        {"vsftpd", 0}, {"ncftpput", 2}, {"tftpd", 2}, {"vsftp", 2}, {"vsftpd2", 2}, {"ftp", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.comm);
        sb.write_file("/proc/321/stat", std::string("321 (") + c.comm + ") S 1 321 321 0 -1\n");
        // What "ps" shows while an upload runs.
        sb.set_stub("ps", std::string("echo ' 400 root  1200 S  ncftpput -f /tmp/ftp_login /up /mnt/a.dat'\n"
                                      "echo ' 321 root  1200 S  ") +
                              c.comm + "'\n");
        EXPECT_EQ(ftp_server_start(0, "/mnt", 5, 0), c.result);
    }
}
