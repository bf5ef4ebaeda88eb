// Alert mails through the real manager: the power-on mail at start-up and a
// module's request 407 reach a loopback SMTP server through the sandbox's
// sendmail.
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <jansson.h>
#include <thread>

#include "tests/integration/integration_util.h"
#include "tests/support/loopback_server.h"
#include "tests/support/mng_fixture.h"

using namespace std::chrono_literals;

namespace
{
bool wait_for(const std::function<bool()> &cond, std::chrono::milliseconds timeout)
{
    auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return cond();
}

size_t count_of(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + 1)) {
        ++n;
    }
    return n;
}

json_t *obj(json_t *root, const char *path)
{
    return config_value(root, path);
}
} // namespace

TEST(NotifyIntegration, PowerOnMailAndModuleAlertReachTheMailServer)
{
    MngHarness mng;
    Sandbox &sb = mng.sandbox();
    LoopbackServer smtp;
    ASSERT_TRUE(smtp.start(
        {kTestPython, test_support_script("smtp_server.py"), sb.path("/"), "receiver@example.com", "m@il-pw"}));
    const std::string server = "127.0.0.1:" + std::to_string(smtp.port());
    sb.set_stub("sendmail",
                std::string("exec ") + kTestPython + " '" + test_support_script("sendmail.py") + "' \"$@\"\n");

    MngOptions opts;
    opts.config = factory_config([&](json_t *r) {
        json_t *net = obj(r, "ModuleList.misc.NetMng");
        ASSERT_NE(net, nullptr);
        json_object_set_new(json_object_get(net, "MailAlertExEnable"), "power_on", json_true());
        json_t *acc = json_object_get(net, "MailUserConfig");
        json_object_set_new(acc, "Name", json_string("receiver@example.com"));
        json_object_set_new(acc, "Password", json_string("m@il-pw"));
        json_object_set_new(acc, "Server", json_string(server.c_str()));
        json_object_set_new(json_object_get(net, "MailAlertAddress"), "Address_02", json_string("ops@example.com"));
    });
    ASSERT_FALSE(opts.config->empty());
    ASSERT_TRUE(mng.start(opts));

    ASSERT_TRUE(wait_for([&] { return sb.exists("/1.mail"); }, 10000ms)) << mng.output();
    std::string first = sb.read_file("/1.mail");
    const std::string serial = read_source_file("etc/hw/platform1.sys").substr(11, 7);
    EXPECT_NE(first.find("rcpt: ops@example.com\nlogin: receiver@example.com\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\r\nTo: ops@example.com\r\nFrom: receiver@example.com\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find(" SN:" + serial + "\r\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\r\n\r\nPower on"), std::string::npos) << first;

    // The recorder reports a record that failed to open.
    ASSERT_EQ(mng.peer(4).ask(9, 407, Payload().u32(4).u32(5).strn(512, "Record 2 open failure")), 0);
    ASSERT_TRUE(wait_for([&] { return sb.exists("/2.mail"); }, 10000ms)) << mng.output();
    EXPECT_NE(sb.read_file("/2.mail").find("\r\n\r\nRecord 2 open failure"), std::string::npos)
        << sb.read_file("/2.mail");

    // Request 407 is not answered: the answer to a request sent after it on
    // the same ring shows that the manager is past it.
    ASSERT_EQ(mng.peer(4).ask(10, 443, Payload().u32(4).u32(0xFFFF)), 0); // clean_io_data of no port
    ASSERT_TRUE(mng.peer(4).recv_if([](const PeerPacket &p) { return p.act_id == 10; }, 3000ms));
    std::vector<PeerPacket> got = mng.peer(4).received();
    EXPECT_EQ(std::count_if(got.begin(), got.end(), [](const PeerPacket &p) { return p.act_id == 9; }), 0)
        << "request 407 is not answered";

    // A mail's worker has ended when the manager logs its success (at its
    // next poll, 5 s after the start); every line logged before is then in
    // the file.
    EXPECT_TRUE(wait_for([&] { return count_of(sb.read_file("/data/app/log/q19.log"), "mng send mail success") == 2; },
                         10000ms))
        << sb.read_file("/data/app/log/q19.log");
    EXPECT_EQ(sb.read_file("/data/app/log/q19.log").find("m@il-pw"), std::string::npos);
    EXPECT_EQ(mng.output().find("m@il-pw"), std::string::npos);
}
