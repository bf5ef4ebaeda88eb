#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <sys/time.h>
#include <vector>

#include "tests/action/notify_fixture.h"

namespace
{
using Argv = std::vector<std::string>;

std::string subject_now(const char *serial)
{
    struct timeval tv {
    };
    vt_clock_now(&tv);
    time_t t = tv.tv_sec;
    struct tm tm {
    };
    localtime_r(&t, &tm);
    char s[64];
    snprintf(s, sizeof(s), "%4d-%02d-%02d %02d:%02d:%02d SN:%s", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
             tm.tm_hour, tm.tm_min, tm.tm_sec, serial);
    return s;
}

size_t count_lines(const std::vector<std::string> &lines, const std::string &text)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const std::string &l) { return l.find(text) != std::string::npos; }));
}

vt_cmd_pkg alert_request(uint32_t mod, uint32_t kind, const std::string &text, uint32_t len = 520)
{
    dev_email_alert_req req{};
    req.mod_id = mod;
    req.kind = kind;
    memcpy(req.text, text.data(), std::min(text.size(), sizeof(req.text)));
    vt_cmd_pkg pkg = make_pkg(VT_CMD_TYPE_ASK, VT_ACT_ID_NONE, DEV_TO_MNG_CMD_ID__EMAIL_ALERT,
                              std::string(reinterpret_cast<const char *>(&req), sizeof(req)));
    pkg.cmd_len = len;
    return pkg;
}
} // namespace

// One alert to three recipients: three mails through a real SMTP server, each
// with the subject, addresses and body built here, logged in with the account
// whose password travels on a descriptor and never on the command line.
TEST_F(NotifyTest, AlertReachesTheServerOncePerRecipient)
{
    ASSERT_TRUE(start_smtp());
    use_real_sendmail();
    notify_values().addr[0] = "ops@example.com";
    notify_values().addr[1] = "field@example.net";
    notify_values().addr[2] = "chief@example.org";
    const std::string subject = subject_now("A123456");
    vt_cmd_pkg req = alert_request(VT_MOD_ID_FILE, MAIL_KIND_RECORD, "Record 3 open failure");
    EXPECT_EQ(dev_to_mng_cmd__email_alert__parser(reinterpret_cast<const uint8_t *>(&req)), 0);
    EXPECT_TRUE(logs.contains("module( 4 ) request mng to do mail alert"));
    EXPECT_EQ(vt_action_in_use_count(), 3u);
    ASSERT_TRUE(drive_mails());
    EXPECT_EQ(count_lines(logs.lines(), "mng send mail success ..."), 3u);

    std::vector<Mail> mails = received_mails();
    ASSERT_EQ(mails.size(), 3u);
    std::vector<std::string> to;
    for (const Mail &m : mails) {
        EXPECT_EQ(m.header("Subject"), subject);
        EXPECT_EQ(m.header("From"), "receiver@example.com");
        EXPECT_EQ(m.from, "receiver@example.com");
        EXPECT_EQ(m.login, "receiver@example.com");
        ASSERT_EQ(m.rcpt.size(), 1u);
        EXPECT_EQ(m.header("To"), m.rcpt[0]);
        EXPECT_EQ(m.body, "Record 3 open failure\n");
        to.push_back(m.rcpt[0]);
    }
    std::sort(to.begin(), to.end());
    EXPECT_EQ(to, (std::vector<std::string>{"chief@example.org", "field@example.net", "ops@example.com"}));

    const std::string server = "127.0.0.1:" + std::to_string(smtp_.port());
    std::vector<Argv> calls = sb.calls("sendmail");
    ASSERT_EQ(calls.size(), 3u);
    for (const Argv &a : calls) {
        EXPECT_EQ(a, (Argv{"sendmail", "-f", "receiver@example.com", "-t", "-S", server, "-aureceiver@example.com"}));
    }
    for (const std::string &l : logs.lines()) {
        EXPECT_EQ(l.find("m@il-pw"), std::string::npos) << l;
    }
}

// The message goes to sendmail on its standard input: no mail file is made,
// so a link planted under a mail file's old name ("/tmp/mail0.txt") makes the
// manager write nothing through it.
TEST_F(NotifyTest, MessageTravelsOnStdinAndNoLinkInTmpIsFollowed)
{
    sb.write_file("/etc/victim", "precious\n");
    std::filesystem::create_symlink(sb.path("/etc/victim"), sb.path("/tmp/mail0.txt"));
    const std::string subject = subject_now("A123456");
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "disk full"), 1);
    ASSERT_TRUE(drive_mails());
    EXPECT_TRUE(logs.contains("mng send mail success ..."));
    EXPECT_EQ(sb.read_file("/etc/victim"), "precious\n");
    const std::string text = sb.read_file(kMailIn);
    EXPECT_EQ(text.rfind("Subject: " + subject + "\nTo: ops@example.com\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nFrom: receiver@example.com\n\ndisk full"), std::string::npos) << text;
}

// A wrong password is a failed mail: the server refuses the login.
TEST_F(NotifyTest, RefusedLoginIsAFailedMail)
{
    ASSERT_TRUE(start_smtp());
    use_real_sendmail();
    put_text(notify_values().account.password, "wrong");
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "x"), 1);
    ASSERT_TRUE(drive_mails());
    EXPECT_TRUE(logs.contains("mng send mail failure ..."));
    EXPECT_TRUE(received_mails().empty());
}

// Six mails fill the six slots and a seventh is refused; each action then
// reports its own mail, whatever the other slots are doing.
TEST_F(NotifyTest, SixSlotsAtMostAndEachActionWatchesItsOwnMail)
{
    ASSERT_TRUE(start_smtp());
    use_real_sendmail("/tmp/go");
    notify_values().addr[1] = "b@example.com";
    notify_values().addr[2] = "c@example.com";
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "first"), 3);
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "second"), 3);
    EXPECT_EQ(vt_action_in_use_count(), 6u);
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "third"), 0);
    EXPECT_EQ(count_lines(logs.lines(), "up to max mail alarm thread number!"), 3u);
    EXPECT_EQ(vt_action_in_use_count(), 6u) << "refused mails keep no action";

    sb.write_file("/tmp/go", "");
    ASSERT_TRUE(drive_mails());
    EXPECT_EQ(count_lines(logs.lines(), "mng send mail success ..."), 6u);
    EXPECT_EQ(received_mails().size(), 6u);

    // Slot 0 hangs; the mail of slot 1 is reported at its own next poll.
    sb.set_stub("sendmail", "if [ \"$2\" = hang@example.com ]; then\n" + wait_for_gate("/tmp/go2") + "fi\nexit 0\n");
    put_text(notify_values().account.name, "hang@example.com");
    notify_values().addr[1] = notify_values().addr[2] = "";
    ASSERT_EQ(send_mail(MAIL_KIND_RECORD, "hangs"), 1);
    put_text(notify_values().account.name, "receiver@example.com");
    ASSERT_EQ(send_mail(MAIL_KIND_RECORD, "goes"), 1);
    ASSERT_TRUE(wait_real([&] { return sb.calls("sendmail").size() == 8; }));
    ASSERT_TRUE(drive([] { return vt_action_in_use_count() == 1; }, 200));
    EXPECT_EQ(count_lines(logs.lines(), "mng send mail success ..."), 7u);
    sb.write_file("/tmp/go2", "");
    ASSERT_TRUE(drive_mails());
    EXPECT_EQ(count_lines(logs.lines(), "mng send mail success ..."), 8u);
}

// A mail still sending after 6000 ticks is logged "outtime"; its slot is
// free again for later mails once its thread has ended.
TEST_F(NotifyTest, MailOutlivingItsBudgetFreesItsSlotLater)
{
    sb.set_stub("sendmail", wait_for_gate("/tmp/go"));
    ASSERT_EQ(send_mail(MAIL_KIND_RECORD, "slow"), 1);
    run_ticks(5999);
    EXPECT_FALSE(logs.contains("mng send mail outtime"));
    EXPECT_EQ(vt_action_in_use_count(), 1u);
    tick();
    EXPECT_TRUE(logs.contains("mng send mail outtime ..."));
    EXPECT_EQ(vt_action_in_use_count(), 0u);

    sb.write_file("/tmp/go", "");
    ASSERT_TRUE(wait_workers_ended());
    sb.set_stub("sendmail", "exit 0\n");
    notify_values().addr[1] = "b@example.com";
    notify_values().addr[2] = "c@example.com";
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "one"), 3);
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "two"), 3) << "the abandoned slot was not freed";
    ASSERT_TRUE(drive_mails());
}

// Each kind's body and switch: kind 5 goes out with every switch off, the
// others only with their own switch; bodies are cut to 500 bytes.
TEST_F(NotifyTest, KindsBuildTheirBodiesUnderTheirSwitches)
{
    notify_values().servers[1] = make_server(2, "192.168.1.20", 21, "upload", "u", "p", "");
    const std::string long_text(511, 'x');
    struct Case {
        uint32_t kind;
        int switch_byte; // the one switch turned on, -1 none
        std::string text;
        bool sent;
        std::string body;
    } cases[] = {
        {MAIL_KIND_RECORD, -1, "Record 2 open failure", true, "Record 2 open failure"},
        {MAIL_KIND_RECORD, -1, long_text, true, std::string(500, 'x')},
        {MAIL_KIND_POWER_ON, -1, "", false, ""},
        {MAIL_KIND_POWER_ON, 0, "", true, "Power on"},
        {MAIL_KIND_POWER_ON, 1, "", false, ""},
        {MAIL_KIND_EX_POWER_OFF, 1, "", true, "External power off : "},
        {MAIL_KIND_EX_POWER_OFF, 2, "", false, ""},
        {MAIL_KIND_LOW_BATTERY, 2, "Bat 15.00%", true, "Low battery. Bat 15.00%\n"},
        {MAIL_KIND_LOW_BATTERY, 3, "Bat 15.00%", false, ""},
        {MAIL_KIND_FTP_PUSH_FAIL, 3, "channel:2  /mnt/record/a.dat", true,
         "Ftp push is failed, remote Ftp server address: ftp://192.168.1.20/upload"},
        {MAIL_KIND_FTP_PUSH_FAIL, 3, "channel:3  /mnt/record/a.dat", true, ""}, // server 3 unreadable
        {MAIL_KIND_FTP_PUSH_FAIL, 0, "channel:2  /mnt/record/a.dat", false, ""},
        {4, -1, "ignored", true, ""},
    };
    notify_values().server_ok[2] = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.text.substr(0, 30));
        memset(notify_values().mail_ex, 0, sizeof(notify_values().mail_ex));
        if (c.switch_byte >= 0) {
            notify_values().mail_ex[c.switch_byte] = 1;
        }
        sb.clear_calls();
        sb.write_file(kMailIn, "");
        EXPECT_EQ(send_mail(c.kind, c.text.c_str()), c.sent ? 1 : -1);
        ASSERT_TRUE(drive_mails());
        EXPECT_EQ(sb.calls("sendmail").size(), c.sent ? 1u : 0u);
        if (c.sent) {
            std::string file = sb.read_file(kMailIn);
            size_t blank = file.find("\n\n");
            ASSERT_NE(blank, std::string::npos) << file;
            EXPECT_EQ(file.substr(blank + 2), c.body);
        }
    }
    EXPECT_TRUE(logs.contains("conf_get_ftp_server() failure"));
}

// Request 407 reads no further than its length; the user log gets the
// body when "email_warn" is on.
TEST_F(NotifyTest, AlertRequestIsBoundedAndWarnsInTheUserLog)
{
    vt_cmd_pkg req = alert_request(VT_MOD_ID_CGI, MAIL_KIND_RECORD, "beyond the length");
    req.cmd_len = 8; // module and kind only
    EXPECT_EQ(dev_to_mng_cmd__email_alert__parser(reinterpret_cast<const uint8_t *>(&req)), 0);
    ASSERT_TRUE(drive_mails());
    std::string file = sb.read_file(kMailIn);
    EXPECT_EQ(file.substr(file.find("\n\n") + 2), "");

    req = alert_request(VT_MOD_ID_CGI, MAIL_KIND_RECORD, "disk full");
    EXPECT_EQ(dev_to_mng_cmd__email_alert__parser(reinterpret_cast<const uint8_t *>(&req)), 0);
    notify_values().userlog[NOTIFY_USERLOG_EMAIL_WARN] = 0;
    req = alert_request(VT_MOD_ID_CGI, MAIL_KIND_RECORD, "quiet");
    EXPECT_EQ(dev_to_mng_cmd__email_alert__parser(reinterpret_cast<const uint8_t *>(&req)), 0);
    ASSERT_TRUE(drive_mails());
    std::string userlog = sb.read_file("/data/app/log/user.log");
    EXPECT_NE(userlog.find("Email warning: disk full\n"), std::string::npos) << userlog;
    EXPECT_EQ(userlog.find("quiet"), std::string::npos) << userlog;
}

// Values that would add header lines, or a recipient cut to another address,
// are refused before any file or program is touched; unreadable recipients
// are logged and nothing is sent.
TEST_F(NotifyTest, HeaderInjectionAndMissingFieldsAreRefused)
{
    struct Case {
        const char *server, *from, *password, *to;
        std::string serial;
    } cases[] = {
        {"127.0.0.1", "a@example.com", "pw", "ops@example.com\nBcc: spy@example.com", "A123456"},
        {"127.0.0.1", "a@example.com\r\nBcc: spy@example.com", "pw", "ops@example.com", "A123456"},
        {"127.0.0.1\n", "a@example.com", "pw", "ops@example.com", "A123456"},
        {"127.0.0.1", "a@example.com", "pw\nx", "ops@example.com", "A123456"},
        {"127.0.0.1", "a@example.com", "pw", "ops@example.com", "A1\nBcc:"},
        {"127.0.0.1", "a@example.com", "pw", "a-recipient-address-of-fifty-characters@example.com", "A123456"},
        {"127.0.0.1", "a@example.com", "", "ops@example.com", "A123456"},
        {"", "a@example.com", "pw", "ops@example.com", "A123456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.to);
        notify_values().serial = c.serial;
        EXPECT_EQ(mng_send_mail(c.server, c.from, c.password, c.to, "body", 4), -1);
    }
    EXPECT_EQ(vt_action_in_use_count(), 0u);
    EXPECT_TRUE(sb.calls("sendmail").empty());
    EXPECT_FALSE(sb.exists(kMailIn));

    notify_values().serial = "A123456";
    notify_values().addr_ok = false;
    EXPECT_EQ(send_mail(MAIL_KIND_RECORD, "x"), 0);
    EXPECT_TRUE(logs.contains("conf_get_mail_alert_addr() failure"));
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}

// 15 % on board type 1 for 25 power statuses: mails at the 2nd, 12th and
// 22nd, through the real server.
TEST_F(NotifyTest, LowBatteryMailsAtTheSecondTwelfthAndTwentySecondStatus)
{
    ASSERT_TRUE(start_smtp());
    use_real_sendmail();
    uint8_t status[20] = {};
    uint32_t source = 1;
    float level = 15.0f;
    memcpy(status, &source, 4);
    memcpy(status + 4, &level, 4);
    std::vector<int> mailed_at;
    for (int i = 1; i <= 25; ++i) {
        size_t before = sb.calls("sendmail").size();
        mng_mail_alert__power_status(status, sizeof(status));
        ASSERT_TRUE(drive_mails());
        if (sb.calls("sendmail").size() > before) {
            mailed_at.push_back(i);
        }
    }
    EXPECT_EQ(mailed_at, (std::vector<int>{2, 12, 22}));
    std::vector<Mail> mails = received_mails();
    ASSERT_EQ(mails.size(), 3u);
    EXPECT_EQ(mails[0].body, "Low battery. Bat 15.00%\n");
}

// The board and power type decide what is low; a reading that is not low
// starts the count again; 2 -> 1 of the source word mails kind 7.
TEST_F(NotifyTest, PowerStatusRules)
{
    struct Case {
        uint32_t board, power;
        float a, b;
        bool mails;
        const char *body;
    } cases[] = {
        {1, 0, 19.9f, 50.0f, true, "Low battery. Bat 19.90%\n"},
        {1, 0, 20.0f, 0.0f, false, ""},
        {2, 6, 7.5f, 7.0f, true, "Low battery. BatA 7.50% BatB 7.00%\n"},
        {2, 2, 7.5f, 9.0f, false, ""},
        {2, 6, 8.0f, 7.0f, false, ""}, // "below 8.0": 8.0 itself is not low
        {2, 6, 7.0f, 8.0f, false, ""},
        {2, 5, 7.9f, 90.0f, true, "Low battery. Bat 7.90%\n"},
        {2, 5, 8.0f, 90.0f, false, ""},
        {2, 3, 1.0f, 1.0f, false, ""},
        {3, 6, 1.0f, 1.0f, false, ""},
    };
    auto status = [](uint32_t source, float a, float b) {
        std::vector<uint8_t> s(20, 0);
        memcpy(s.data(), &source, 4);
        memcpy(s.data() + 4, &a, 4);
        memcpy(s.data() + 8, &b, 4);
        return s;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.board) + "/" + std::to_string(c.power) + " " + std::to_string(c.a));
        mng_init__mail_alert();
        notify_values().board_type = c.board;
        notify_values().power_type = c.power;
        sb.clear_calls();
        std::vector<uint8_t> s = status(1, c.a, c.b);
        mng_mail_alert__power_status(s.data(), 20);
        mng_mail_alert__power_status(s.data(), 20);
        ASSERT_TRUE(drive_mails());
        ASSERT_EQ(sb.calls("sendmail").size(), c.mails ? 1u : 0u);
        if (c.mails) {
            std::string file = sb.read_file(kMailIn);
            EXPECT_EQ(file.substr(file.find("\n\n") + 2), c.body);
        }
    }

    // low, not low, low: no mail; low again: mail.
    mng_init__mail_alert();
    notify_values().board_type = 1;
    sb.clear_calls();
    for (float level : {10.0f, 30.0f, 10.0f}) {
        std::vector<uint8_t> s = status(1, level, 0);
        mng_mail_alert__power_status(s.data(), 20);
    }
    EXPECT_EQ(vt_action_in_use_count(), 0u) << "no mail started";
    ASSERT_TRUE(drive_mails());
    EXPECT_TRUE(sb.calls("sendmail").empty());
    std::vector<uint8_t> low = status(1, 10.0f, 0);
    mng_mail_alert__power_status(low.data(), 20);
    ASSERT_TRUE(drive_mails());
    EXPECT_EQ(sb.calls("sendmail").size(), 1u);

    // External power lost: one kind 7 mail on 2 -> 1, none with its switch off.
    mng_init__mail_alert();
    notify_values().mail_ex[2] = 0;
    sb.clear_calls();
    std::vector<uint8_t> ext = status(2, 90.0f, 0), bat = status(1, 90.0f, 0);
    mng_mail_alert__power_status(ext.data(), 20);
    mng_mail_alert__power_status(bat.data(), 20);
    mng_mail_alert__power_status(bat.data(), 20);
    ASSERT_TRUE(drive_mails());
    ASSERT_EQ(sb.calls("sendmail").size(), 1u);
    std::string file = sb.read_file(kMailIn);
    EXPECT_EQ(file.substr(file.find("\n\n") + 2), "External power off : ");
    notify_values().mail_ex[1] = 0;
    mng_mail_alert__power_status(ext.data(), 20);
    mng_mail_alert__power_status(bat.data(), 20);
    ASSERT_TRUE(drive_mails());
    EXPECT_EQ(sb.calls("sendmail").size(), 1u);
    // No status at all reads as zeros.
    mng_mail_alert__power_status(nullptr, 0);
    EXPECT_EQ(vt_action_in_use_count(), 0u);
}
