// Shared set-up of the notification tests: a sandbox, the framework's action
// pool and timeout wheel on a manual clock, a settings table the test fills,
// the user log in a file, and drivers that run the wheel tick by tick while
// the real sender and upload threads work.
#pragma once
#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "action/mng_action__ftp_push.h"
#include "action/mng_action__send_mail.h"
#include "action/mng_notify.h"
#include "action/mng_notify_settings.h"
#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_module.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_outtime.h"
#include "framework/zlog.h"
#include "sys/net_workers.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/loopback_server.h"
#include "tests/support/sandbox.h"

// What the settings table returns; tests change it freely.
struct NotifyValues {
    uint8_t mail_ex[NOTIFY_MAIL_EX_FLAGS] = {1, 1, 1, 1, 0};
    bool addr_ok = true;
    std::string addr[3] = {"ops@example.com", "", ""};
    conf_mail_account account{};
    uint8_t userlog[NOTIFY_USERLOG_FLAGS] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    conf_ftp_server servers[3] = {};
    bool server_ok[3] = {true, true, true};
    uint32_t board_type = 1;
    uint32_t power_type = 0;
    std::string serial = "A123456";
};

inline NotifyValues &notify_values()
{
    static NotifyValues v;
    return v;
}

template <size_t N> void put_text(char (&f)[N], const std::string &v)
{
    memset(f, 0, N);
    memcpy(f, v.data(), v.size() < N ? v.size() : N);
}

inline const notify_settings kTestSettings = {
    .mail_alert_ex_enable =
        [](uint8_t f[NOTIFY_MAIL_EX_FLAGS]) {
            memcpy(f, notify_values().mail_ex, NOTIFY_MAIL_EX_FLAGS);
            return 0;
        },
    .mail_alert_addr =
        [](char *a1, size_t l1, char *a2, size_t l2, char *a3, size_t l3) {
            if (!notify_values().addr_ok) {
                return -1;
            }
            snprintf(a1, l1, "%s", notify_values().addr[0].c_str());
            snprintf(a2, l2, "%s", notify_values().addr[1].c_str());
            snprintf(a3, l3, "%s", notify_values().addr[2].c_str());
            return 0;
        },
    .email_config =
        [](conf_mail_account *a) {
            *a = notify_values().account;
            return 0;
        },
    .userlog_config =
        [](uint8_t f[NOTIFY_USERLOG_FLAGS]) {
            memcpy(f, notify_values().userlog, NOTIFY_USERLOG_FLAGS);
            return 0;
        },
    .ftp_server =
        [](uint32_t ch, conf_ftp_server *s) {
            if (ch < 1 || ch > 3 || !notify_values().server_ok[ch - 1]) {
                return -1;
            }
            *s = notify_values().servers[ch - 1];
            return 0;
        },
    .board_type = [] { return notify_values().board_type; },
    .power_type = [] { return notify_values().power_type; },
    .serial =
        [](char out[NOTIFY_SERIAL_LEN + 1]) {
            snprintf(out, NOTIFY_SERIAL_LEN + 1, "%s", notify_values().serial.c_str());
        },
};

inline conf_ftp_server make_server(uint32_t index, const char *ip, uint32_t port, const char *dir, const char *user,
                                   const char *password, const char *local_dir)
{
    conf_ftp_server s{};
    s.Index = index;
    inet_pton(AF_INET, ip, &s.IP);
    s.Port = port;
    put_text(s.Directory, dir);
    put_text(s.UserName, user);
    put_text(s.UserPasswd, password);
    put_text(s.LocalDir, local_dir);
    return s;
}

class NotifyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        const char *home = getenv("HOME");
        old_home_ = home != nullptr ? home : "";
        setenv("HOME", sb.root().c_str(), 1); // the upload program keeps its preferences there
        // A thread sanitizer starts its own background thread with the
        // process's first thread: let that happen before counting.
        std::thread([] {}).join();
        threads_at_start_ = thread_count();
        notify_values() = NotifyValues{};
        put_text(notify_values().account.name, "receiver@example.com");
        put_text(notify_values().account.password, "m@il-pw");
        put_text(notify_values().account.server, "127.0.0.1");
        notify_settings_set(&kTestSettings);

        // 2023-11-14 22:13:20 UTC.
        vt_clock_manual_install({1700000000, 0});
        ASSERT_EQ(timer_init(100), 0);
        ASSERT_EQ(vt_outtime_list_init(300, 300), 0);
        ASSERT_EQ(vt_action_list_init(350, VT_MNG_ACTION_SIZE), 0);
        ASSERT_EQ(action_type_init(167), 0);
        mng_notify_register_action_types();
        mw_net__init();
        mng_init__mail_alert();
        // The recording sendmail keeps the message it reads on its standard input.
        sb.set_stub("sendmail", "cat > '" + sb.path(kMailIn) + "'\n");
        mng_init__ftp_push_queue();

        sb.write_file("/data/app/conf/zlog.conf", "[formats]\n"
                                                  "user = \"%m%n\"\n"
                                                  "[rules]\n"
                                                  "userlog.INFO \"/data/app/log/user.log\"; user\n");
        ASSERT_EQ(zlog_init("/data/app/conf/zlog.conf"), 0);
        g_userlog = zlog_get_category("userlog");
    }

    void TearDown() override
    {
        // Open every gate, then let every worker thread end before the sandbox goes.
        for (const std::string &g : gates_) {
            sb.write_file(g, "");
        }
        wait_real([] { return mw_net__poll_ftp_put() != MW_FTP_PUT_RUNNING; });
        for (int i = 0; i < static_cast<int>(MW_MAIL_SLOTS); ++i) {
            wait_real([i] { return mw_net__poll_send_mail_slot(i) != MW_MAIL_RUNNING; });
        }
        mng_init__ftp_push_queue();
        zlog_fini();
        notify_settings_set(nullptr);
        mw_net__set_mail_sender(nullptr);
        vt_clock_set_source(nullptr);
        setenv("HOME", old_home_.c_str(), 1);
    }

    // Waits in real time (bounded) for something a thread does.
    template <typename F> static bool wait_real(F done, int seconds = 20)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // Threads of this process: the workers that send mails and run network
    // jobs are the only ones the code under test starts.
    static int thread_count()
    {
        std::ifstream f("/proc/self/status");
        std::string line;
        while (std::getline(f, line)) {
            if (line.rfind("Threads:", 0) == 0) {
                return std::atoi(line.c_str() + 8);
            }
        }
        return -1;
    }
    // Every worker thread started since SetUp has ended.
    bool wait_workers_ended() const
    {
        return wait_real([this] { return thread_count() == threads_at_start_; });
    }

    // One tick of the manual clock, then every timeout that is due.
    void tick()
    {
        vt_clock_manual_advance(100000);
        ++ticks_;
        while (vt_outtime_task() == 0) {
        }
    }
    void run_ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            tick();
        }
    }
    // Ticks until `done`, giving the threads real time between ticks; bounded
    // in ticks and in real time.
    template <typename F> bool drive(F done, int max_ticks = 20000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        for (int i = 0; i < max_ticks && std::chrono::steady_clock::now() < end; ++i) {
            if (done()) {
                return true;
            }
            tick();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return done();
    }
    // Every mail action has ended.
    bool drive_mails()
    {
        return drive([] { return vt_action_in_use_count() == 0; });
    }

    // Stub text that waits until the sandbox file `gate` exists (at most 30 s);
    // the fixture opens every gate when the test ends.
    std::string wait_for_gate(const std::string &gate)
    {
        gates_.push_back(gate);
        return "for i in $(seq 3000); do [ -f '" + sb.path(gate) + "' ] && break; sleep 0.01; done\n";
    }

    // Installs the test sendmail (real SMTP) behind the recording stub,
    // optionally waiting for `gate` (a sandbox file) first.
    void use_real_sendmail(const std::string &gate = "")
    {
        std::string body;
        if (!gate.empty()) {
            body = wait_for_gate(gate);
        }
        sb.set_stub("sendmail",
                    body + "exec " + kTestPython + " '" + test_support_script("sendmail.py") + "' \"$@\"\n");
    }

    // Starts the SMTP server and points the account at it.
    bool start_smtp()
    {
        mail_dir_ = sb.path("/srv/mail");
        std::system(("mkdir -p '" + mail_dir_ + "'").c_str());
        if (!smtp_.start(
                {kTestPython, test_support_script("smtp_server.py"), mail_dir_, "receiver@example.com", "m@il-pw"})) {
            return false;
        }
        put_text(notify_values().account.server, "127.0.0.1:" + std::to_string(smtp_.port()));
        return true;
    }

    struct Mail {
        std::string from, login;
        std::vector<std::string> rcpt;
        std::string headers, body;
        std::string header(const std::string &name) const
        {
            size_t pos = 0;
            while (pos < headers.size()) {
                size_t eol = headers.find('\n', pos);
                std::string line = headers.substr(pos, eol - pos);
                if (line.rfind(name + ": ", 0) == 0) {
                    return line.substr(name.size() + 2);
                }
                if (eol == std::string::npos) {
                    break;
                }
                pos = eol + 1;
            }
            return "";
        }
    };

    // Mails the SMTP server accepted, in arrival order, line ends as LF. A
    // body arrives ending in a line break: the transfer adds one when missing.
    std::vector<Mail> received_mails() const
    {
        std::vector<Mail> out;
        for (int n = 1;; ++n) {
            std::string path = "/srv/mail/" + std::to_string(n) + ".mail";
            if (!sb.exists(path)) {
                break;
            }
            std::string text = sb.read_file(path);
            Mail m;
            size_t blank = text.find("\n\n");
            std::string env = text.substr(0, blank);
            std::string msg = text.substr(blank + 2);
            size_t pos = 0;
            while (pos < env.size()) {
                size_t eol = env.find('\n', pos);
                std::string line = env.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
                if (line.rfind("from: ", 0) == 0) {
                    m.from = line.substr(6);
                } else if (line.rfind("rcpt: ", 0) == 0) {
                    m.rcpt.push_back(line.substr(6));
                } else if (line.rfind("login: ", 0) == 0) {
                    m.login = line.substr(7);
                }
                pos = eol == std::string::npos ? env.size() : eol + 1;
            }
            size_t split = msg.find("\n\n");
            size_t crlf = msg.find("\r\n\r\n");
            if (crlf != std::string::npos && (split == std::string::npos || crlf < split)) {
                m.headers = msg.substr(0, crlf);
                m.body = msg.substr(crlf + 4);
            } else if (split != std::string::npos) {
                m.headers = msg.substr(0, split);
                m.body = msg.substr(split + 2);
            }
            for (std::string *s : {&m.headers, &m.body}) {
                std::string clean;
                for (char c : *s) {
                    if (c != '\r') {
                        clean += c;
                    }
                }
                *s = clean;
            }

            out.push_back(m);
        }
        return out;
    }

    static constexpr const char *kMailIn = "/tmp/sendmail.in";
    Sandbox sb;
    LogCapture logs;
    LoopbackServer smtp_;
    std::string mail_dir_;
    long ticks_ = 0;

  private:
    int threads_at_start_ = 0;
    std::string old_home_;
    std::vector<std::string> gates_;
};
