/*
 * Tests the FTP push queue from request to result. Each request is packed as an ask package and
 * handed to the manager's parser, and the queue timer then starts uploads one at a time, either
 * through the recording stub or through the real ncftpput talking to a loopback FTP server.
 * Results are read back from the server's event file, the CRLF-separated push log, the user log,
 * sent mail and captured log lines. The fixture extends NotifyTest, which supplies the sandbox,
 * ticks, drive and log capture, and it requires the push check to be initialised after the base
 * set-up.
 */
#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "tests/action/notify_fixture.h"

namespace
{
// Builds the raw request. The struct is zero-initialised and the two paths are copied in with
// put_text. The struct's bytes, exactly sizeof(req) of them, become the payload of an ask package
// that carries no action id.
vt_cmd_pkg push_request(const std::string &record_path, const std::string &log_path, uint32_t channel)
{
    // Value-initialisation zeroes every field that is not set below, so each text array is padded
    // with zero bytes.
    file_set_ftp_push_file_req req{};
    put_text(req.record_path, record_path);
    put_text(req.log_path, log_path);
    req.channel = channel;
    return make_pkg(VT_CMD_TYPE_ASK, VT_ACT_ID_NONE, FILE_TO_MNG_CMD_ID__SET_FTP_PUSH_FILE,
                    std::string(reinterpret_cast<const char *>(&req), sizeof(req)));
}

// Returns the parser's own result. The tests expect 0 when the file is queued and -1 when it is
// refused. An empty log path means the request carries no log file.
int queue_file(const std::string &record_path, uint32_t channel, const std::string &log_path = "")
{
    vt_cmd_pkg pkg = push_request(record_path, log_path, channel);
    // The parser receives the whole package as a byte pointer, not only its payload.
    return file_to_mng_cmd__set_ftp_push_file__parser(reinterpret_cast<const uint8_t *>(&pkg));
}

// A push-log line after its time stamp.
std::string tail(const char *file, double kb, int channel, const char *result)
{
    char s[256];
    // Builds the same columns as the push log. For example, 3000 bytes gives 3000/1024 = 2.93,
    // which is printed right-aligned in ten characters as "      2.93KB".
    snprintf(s, sizeof(s), "     %50s     %10.2fKB     %3d     %14s", file, kb, channel, result);
    return s;
}

// Splits text on sep. A trailing separator adds no empty last element, because the loop stops once
// pos reaches the end. So "a\nb\n" gives {"a","b"}, empty text gives an empty vector, and text
// with no separator gives one element.
std::vector<std::string> split_lines(const std::string &text, const char *sep = "\n")
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find(sep, pos);
        // When eol is npos, substr takes the rest of the text.
        out.push_back(text.substr(pos, eol - pos));
        if (eol == std::string::npos) {
            break;
        }
        // Skips the whole separator, which is two bytes for "\r\n".
        pos = eol + strlen(sep);
    }
    return out;
}

class FtpPushTest : public NotifyTest
{
  protected:
    void SetUp() override
    {
        NotifyTest::SetUp();
        // Every test queues requests, so the push check must report 0 here before any of them
        // runs.
        ASSERT_EQ(mng_check_ftp_push_init(), 0);
    }

    // The real upload program behind the recording stub.
    void use_real_ncftpput() { sb.set_stub("ncftpput", "exec /usr/bin/ncftpput \"$@\"\n"); }

    // Creates the server's home directory in the sandbox and starts the Python FTP server script.
    // Its arguments are the home directory, the user, the password and the events file. With
    // refuse set, every login is rejected, which the server records as "refused pusher". Returns
    // whether the server started.
    bool start_ftp(bool refuse = false)
    {
        ftp_home_ = sb.path("/srv/ftp");
        // The path is single-quoted for the shell.
        std::system(("mkdir -p '" + ftp_home_ + "'").c_str());
        std::vector<std::string> argv = {kTestPython, test_support_script("ftp_server.py"),
                                         ftp_home_,   "pusher",
                                         "ftp-pw",    sb.path("/srv/ftp_events")};
        if (refuse) {
            argv.push_back("refuse");
        }
        return ftp_.start(argv);
    }
    std::vector<std::string> ftp_events() const
    {
        // Returns no events until the server has written its events file.
        return sb.exists("/srv/ftp_events") ? split_lines(sb.read_file("/srv/ftp_events")) : std::vector<std::string>{};
    }
    std::vector<std::string> push_log() const
    {
        // Push-log lines end in CRLF, so they are split on "\r\n".
        return sb.exists(FTP_PUSH_LOG_PATH) ? split_lines(sb.read_file(FTP_PUSH_LOG_PATH), "\r\n")
                                            : std::vector<std::string>{};
    }

    // The FTP server's port is known only after start_ftp succeeds.
    LoopbackServer ftp_;
    std::string ftp_home_;
};
} // namespace

// Two files queued back to back reach the real server in order, under the
// remote directory the prefix rule gives; the second starts only at a
// queue-timer tick after the first has finished. A server whose local
// directory names "logs" gets the request's log file.
TEST_F(FtpPushTest, QueuedFilesArriveInOrderUnderTheirRemoteDirectories)
{
    // The server must be running before its port is read for the server entries.
    ASSERT_TRUE(start_ftp());
    use_real_ncftpput();
    const uint32_t port = static_cast<uint32_t>(ftp_.port());
    // Server 1 has the remote directory "/upload/" and the local directory "record". The expected
    // events show that the slashes are dropped and that the part of the local path from "record"
    // on is appended: upload/record/20231114/a.dat.
    notify_values().servers[0] = make_server(1, "127.0.0.1", port, "/upload/", "pusher", "ftp-pw", "record");
    // Server 2's local directory names "logs", so its request uploads the log file. The part from
    // "logs_0001" on lands under "site2".
    notify_values().servers[1] = make_server(2, "127.0.0.1", port, "site2", "pusher", "ftp-pw", "/data/logs");
    sb.write_file("/mnt/record/20231114/a.dat", std::string(3000, 'a'));
    sb.write_file("/media/sda1/record/b.dat", "bbbb");
    sb.write_file("/data/app/logs/logs_0001/run.log", "log text");

    ASSERT_EQ(queue_file("/mnt/record/20231114/a.dat", 1), 0);
    ASSERT_EQ(queue_file("/media/sda1/record/b.dat", 1), 0);
    // c.dat is never written. What reaches the server for this request is the log path.
    ASSERT_EQ(queue_file("/mnt/record/c.dat", 2, "/data/app/logs/logs_0001/run.log"), 0);
    EXPECT_EQ(mng_ftp_push_queue_count(), 3u);
    // The password is logged only as asterisks.
    EXPECT_TRUE(logs.contains("tpwd( ****** )"));

    // After 98 ticks no upload has started, and the 99th tick starts the head of the queue.
    run_ticks(98);
    EXPECT_TRUE(sb.calls("ncftpput").empty());
    tick(); // the queue timer starts the head
    EXPECT_TRUE(logs.contains("create a new one time ftp put!"));
    // drive keeps running the loop until the first upload has written its push-log line.
    ASSERT_TRUE(drive([this] { return push_log().size() == 1; }));
    // A second ncftpput call at this point would mean two uploads ran at once.
    EXPECT_EQ(sb.calls("ncftpput").size(), 1u) << "the second push started before the first ended";
    // The finished head has left the queue, so two files remain.
    EXPECT_EQ(mng_ftp_push_queue_count(), 2u);
    ASSERT_TRUE(drive([this] { return push_log().size() == 3; }));
    EXPECT_EQ(mng_ftp_push_queue_count(), 0u);

    EXPECT_EQ(ftp_events(),
              (std::vector<std::string>{"received upload/record/20231114/a.dat", "received upload/record/b.dat",
                                        "received site2/logs_0001/run.log"}));
    EXPECT_EQ(sb.read_file("/srv/ftp/upload/record/20231114/a.dat"), std::string(3000, 'a'));
    EXPECT_EQ(sb.read_file("/srv/ftp/site2/logs_0001/run.log"), "log text");
    std::vector<std::string> lines = push_log();
    ASSERT_EQ(lines.size(), 3u);
    // substr(19) skips the "YYYY-MM-DD HH:MM:SS" time stamp. The size column is 3000/1024 = 2.93
    // KB.
    EXPECT_EQ(lines[0].substr(19), tail("record/20231114/a.dat", 3000 / 1024.0, 1, "success"));
    EXPECT_EQ(lines[1].substr(19), tail("record/b.dat", 4 / 1024.0, 1, "success"));
    // "log text" is 8 bytes, which gives 8/1024 printed as 0.01 KB.
    EXPECT_EQ(lines[2].substr(19), tail("logs_0001/run.log", 8 / 1024.0, 2, "success"));

    const std::string host = "FTP push data success host: 127.0.0.1:" + std::to_string(port);
    std::vector<std::string> user = split_lines(sb.read_file("/data/app/log/user.log"));
    // The user log gets one success line per uploaded file, three in all.
    EXPECT_EQ(std::count(user.begin(), user.end(), host), 3);
    // Neither any log line nor any ncftpput argument contains the password.
    for (const std::string &l : logs.lines()) {
        EXPECT_EQ(l.find("ftp-pw"), std::string::npos) << l;
    }
    for (const auto &argv : sb.calls("ncftpput")) {
        EXPECT_EQ(std::find(argv.begin(), argv.end(), "ftp-pw"), argv.end());
    }
}

// A server that refuses every login: 11 attempts, then exactly one push-log
// line with "failure" and one alert mail through the real SMTP server.
TEST_F(FtpPushTest, RefusedLoginIsTriedElevenTimesThenLoggedAndMailedOnce)
{
    ASSERT_TRUE(start_ftp(true));
    ASSERT_TRUE(start_smtp());
    use_real_ncftpput();
    use_real_sendmail();
    notify_values().servers[2] =
        make_server(3, "127.0.0.1", static_cast<uint32_t>(ftp_.port()), "upload", "pusher", "ftp-pw", "");
    sb.write_file("/mnt/record/a.dat", "data");
    ASSERT_EQ(queue_file("/mnt/record/a.dat", 3), 0);
    // 99 ticks bring the queue timer to the start of the head, as in the previous test.
    run_ticks(99);
    // Waits for the failure line and for the in-use action count to drop back to one.
    ASSERT_TRUE(drive([this] { return !push_log().empty() && vt_action_in_use_count() == 1; }));
    // The counts checked below stay the same after these extra ticks, so nothing is retried after
    // the final failure.
    run_ticks(200); // nothing more happens on later timer ticks

    // The upload is made 11 times, and the server reports each attempt as a refused login.
    EXPECT_EQ(sb.calls("ncftpput").size(), 11u);
    std::vector<std::string> events = ftp_events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "refused pusher"), 11);
    std::vector<std::string> lines = push_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].substr(19), tail("record/a.dat", 4 / 1024.0, 3, "failure"));
    EXPECT_EQ(mng_ftp_push_queue_count(), 0u);
    EXPECT_TRUE(logs.contains("mng nofity mail receiver record ftp push failure"));
    EXPECT_TRUE(logs.contains("g_ftp_push_head.queue->push_count 0"));

    std::vector<Mail> mails = received_mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].body, "Ftp push is failed, remote Ftp server address: ftp://127.0.0.1/upload\n");
    std::string user = sb.read_file("/data/app/log/user.log");
    EXPECT_NE(user.find("FTP push data failure host: 127.0.0.1:" + std::to_string(ftp_.port())), std::string::npos);
}

// Requests that are dropped: bad channel, unreadable server, a file outside
// the three mount prefixes or climbing out of one, a line break in the path.
TEST_F(FtpPushTest, BadRequestsAreDroppedWithTheirLogLines)
{
    // Channel 1 points at a readable server. Marking server 2 as not ok makes channel 2 fail to
    // read its server.
    notify_values().servers[0] = make_server(1, "10.0.0.1", 21, "up", "u", "p", "");
    notify_values().server_ok[1] = false;
    struct Case {
        std::string path;
        uint32_t channel;
        const char *log;
    } cases[] = {
        {"/mnt/record/a.dat", 4, "ftp_push_channel( 4 ) is invalid"},
        {"/mnt/record/a.dat", 0, "ftp_push_channel( 0 ) is invalid"},
        {"/mnt/record/a.dat", 2, "conf_get_ftp_server() failure"},
        {"/tmp/record/a.dat", 1, "local_file( /tmp/record/a.dat ) on invalid path"},
        {"/mntx/a.dat", 1, "local_file( /mntx/a.dat ) on invalid path"},
        {"/mnt/../etc/shadow", 1, "local_file( /mnt/../etc/shadow ) on invalid path"},
        {"/mnt/record/a\nb.dat", 1, "on invalid path"},
    };
    // Each case clears the captured lines first, so the log check can only match that case's own
    // line.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture::lines().clear();
        // Every case is refused before anything is queued.
        EXPECT_EQ(queue_file(c.path, c.channel), -1);
        EXPECT_TRUE(logs.contains(c.log));
    }
    EXPECT_EQ(mng_ftp_push_queue_count(), 0u);
    // With nothing queued, the queue-timer tick only logs that the queue is empty.
    run_ticks(99);
    EXPECT_TRUE(logs.contains("ftp_push_data_queue_is_empty"));
    EXPECT_TRUE(sb.calls("ncftpput").empty());

    // A file right at the mount point goes to the server's directory itself.
    notify_values().servers[0] = make_server(1, "10.0.0.1", 21, "/", "u", "p", "");
    // A file directly at the mount point has no sub-path, so it goes straight into the server's
    // directory "/".
    ASSERT_EQ(queue_file("/mnt/a.dat", 1), 0);
    // The stub exits 0, so the upload succeeds at once.
    sb.set_stub("ncftpput", "exit 0\n");
    run_ticks(99);
    ASSERT_TRUE(drive([] { return mng_ftp_push_queue_count() == 0; }));
    auto calls = sb.calls("ncftpput");
    ASSERT_EQ(calls.size(), 1u);
    // The remote directory is the second-to-last ncftpput argument, and the local file is the
    // last.
    EXPECT_EQ(calls[0][calls[0].size() - 2], "/");
}

// The queue holds at most 100 files, the running one included: a burst of
// requests beyond that is refused at once, one log line each, and neither
// the running upload nor the waiting files are lost.
TEST_F(FtpPushTest, FilesBeyondAHundredAreRefusedAndTheQueueIsKept)
{
    notify_values().servers[0] = make_server(1, "10.0.0.1", 21, "up", "u", "p", "");
    // The stub waits for the gate file, so the first upload stays running until the test creates
    // it.
    sb.set_stub("ncftpput", wait_for_gate("/tmp/go"));
    ASSERT_EQ(queue_file("/mnt/record/first.dat", 1), 0);
    run_ticks(99);
    // The head has started, so the check reports a running upload.
    ASSERT_EQ(mng_check_ftp_push(), MW_FTP_PUT_RUNNING);
    // These 99 files plus the running one fill all 100 places.
    for (int i = 0; i < 99; ++i) {
        ASSERT_EQ(queue_file("/mnt/record/f" + std::to_string(i) + ".dat", 1), 0);
    }
    // All 1000 extra requests are refused, and each one logs its own line. The last of them is
    // checked below.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(queue_file("/mnt/record/extra" + std::to_string(i) + ".dat", 1), -1);
    }
    EXPECT_TRUE(logs.contains("ftp push queue full (100 files): /mnt/record/extra999.dat not queued"));
    EXPECT_EQ(mng_ftp_push_queue_count(), 100u);
    // Calling the check again while the upload is still running leaves the count at 100.
    EXPECT_EQ(mng_check_ftp_push(), MW_FTP_PUT_RUNNING);
    EXPECT_EQ(mng_ftp_push_queue_count(), 100u);

    // The running upload finishes and is logged; the next waiting file follows.
    sb.write_file("/tmp/go", "");
    // The finished file is removed, leaving the 99 waiting files.
    ASSERT_TRUE(drive([] { return mng_ftp_push_queue_count() == 99; }));
    std::vector<std::string> lines = push_log();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("record/first.dat"), std::string::npos);
    EXPECT_NE(lines[0].find("success"), std::string::npos);
    ASSERT_TRUE(drive([this] { return sb.calls("ncftpput").size() == 2; }));
    // The next call uploads f0, the first file that was waiting, so order is kept.
    EXPECT_EQ(sb.calls("ncftpput")[1].back(), sb.path("/mnt/record/f0.dat"));
    // The freed place accepts a new request.
    ASSERT_EQ(queue_file("/mnt/record/now-room.dat", 1), 0);
}

// The push-log line: UTC time, the path from "record" (or "logs_") on
// right-aligned in 50 characters, size in KB, channel, result; a log above
// 10 MB is emptied first, one below is appended to.
TEST_F(FtpPushTest, PushLogLineFormatAndTruncation)
{
    // 2048 bytes is printed as 2.00 KB.
    sb.write_file("/mnt/record/20231114/a.dat", std::string(2048, 'a'));
    // The time stamp comes from the manual clock at 1700000000 s, the value the last test restores
    // at its end.
    ASSERT_EQ(record_ftp_push_log(1, FTP_PUSH_RESULT_SUCCESS, "/mnt/record/20231114/a.dat"), 0);
    // x.log does not exist, so its size is printed as 0.00. The logged path starts at "logs_".
    ASSERT_EQ(record_ftp_push_log(3, FTP_PUSH_RESULT_OVERTIME, "/data/app/logs/logs_7/x.log"), 0);
    // A path with neither "record" nor "logs_" is written whole. An error line is logged, but the
    // call still returns 0.
    ASSERT_EQ(record_ftp_push_log(2, FTP_PUSH_RESULT_FAILURE, "/mnt/other/z.dat"), 0);
    char want[3][256];
    snprintf(want[0], sizeof(want[0]), "2023-11-14 22:13:20     %50s     %10.2fKB     %3d     %14s",
             "record/20231114/a.dat", 2.0, 1, "success");
    snprintf(want[1], sizeof(want[1]), "2023-11-14 22:13:20     %50s     %10.2fKB     %3d     %14s", "logs_7/x.log",
             0.0, 3, "overtime");
    snprintf(want[2], sizeof(want[2]), "2023-11-14 22:13:20     %50s     %10.2fKB     %3d     %14s", "/mnt/other/z.dat",
             0.0, 2, "failure");
    EXPECT_EQ(sb.read_file(FTP_PUSH_LOG_PATH), std::string(want[0]) + "\r\n" + want[1] + "\r\n" + want[2] + "\r\n");
    EXPECT_TRUE(logs.contains("invalid push_file_path[/mnt/other/z.dat]"));
    // Each push-log line is also written to the log, after "\nftp push:\n".
    EXPECT_TRUE(logs.contains("\nftp push:\n" + std::string(want[0])));

    const std::string log = sb.path(FTP_PUSH_LOG_PATH);
    struct Case {
        off_t size;
        bool emptied;
    } cases[] = {{11 * 1048576, true}, {9 * 1048576, false}, {10 * 1048576, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.size);
        ASSERT_EQ(truncate(log.c_str(), c.size), 0);
        ASSERT_EQ(record_ftp_push_log(1, FTP_PUSH_RESULT_SUCCESS, "/mnt/record/20231114/a.dat"), 0);
        struct stat st {
        };
        ASSERT_EQ(stat(log.c_str(), &st), 0);
        // The length of one line plus its CRLF.
        const off_t line = static_cast<off_t>(strlen(want[0]) + 2);
        EXPECT_EQ(st.st_size, c.emptied ? line : c.size + line);
    }

    // No log directory: the line is refused with its log line.
    std::system(("rm -rf '" + sb.path("/mnt/repo/push_log") + "'").c_str());
    EXPECT_EQ(record_ftp_push_log(1, FTP_PUSH_RESULT_SUCCESS, "/mnt/record/a.dat"), -1);
    EXPECT_TRUE(logs.contains("open ftp_push.log failure"));
}

// The push-log date is computed from the clock with the C library: right on
// both sides of 2038-01-19 03:14:08 UTC, where a 32-bit time_t ends.
TEST_F(FtpPushTest, PushLogDatesPastTheEndOf32BitTime)
{
    struct Case {
        long long sec;
        const char *date;
    } cases[] = {
        {2147483647LL, "2038-01-19 03:14:07"},
        {2147483648LL, "2038-01-19 03:14:08"},
        {2214086400LL, "2040-02-29 00:00:00"},
        {4102444799LL, "2099-12-31 23:59:59"},
    };
    const std::string log = sb.path(FTP_PUSH_LOG_PATH);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date);
        struct timeval tv {
        };
        tv.tv_sec = static_cast<time_t>(c.sec);
        vt_clock_manual_install(tv);
        // Removing the log first means the file holds only this line, so its first 19 characters
        // are the date.
        std::remove(log.c_str());
        ASSERT_EQ(record_ftp_push_log(1, FTP_PUSH_RESULT_SUCCESS, "/mnt/record/a.dat"), 0);
        EXPECT_EQ(sb.read_file(FTP_PUSH_LOG_PATH).substr(0, 19), c.date);
    }
    // Puts back the clock value the other tests expect.
    vt_clock_manual_install({1700000000, 0});
}
