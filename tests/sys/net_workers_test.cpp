/*
 * Tests the background workers that upload by FTP, apply and read interface settings, set up
 * forwarding for a directly attached board, and send mail in up to six slots. A start call returns
 * at once and the test then polls. While a worker runs, the poll gives its RUNNING code; it then
 * gives the result once, and after that the FAILED code, or -1 for a mail slot. External programs
 * are shell scripts whose calls the sandbox records. The mail worker gets a fake sender through
 * mw_net__set_mail_sender, and SetUp calls mw_net__init before every test.
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sys/net_workers.h"
#include "tests/support/sandbox.h"

namespace
{
using Argv = std::vector<std::string>;

template <size_t N> void put(char (&field)[N], const std::string &v)
{
    // Copies v into the fixed array, cut to N-1 characters and always NUL-terminated.
    snprintf(field, N, "%s", v.c_str());
}

// Worker threads finish on their own; tests wait for them with a deadline.
template <typename F> bool wait_for(F done)
{
    // A ten-second deadline, checked every millisecond; false means the condition never held in
    // time.
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Polls until the worker no longer runs; returns the first other code.
template <typename Poll> int finish(Poll poll, int running)
{
    // If the deadline passes, rc still holds running, so a hung worker shows up as a wrong result
    // instead of blocking the test.
    int rc = running;
    wait_for([&] { return (rc = poll()) != running; });
    return rc;
}

// Mode 0 uploads with a login file passed by -f; mode 1 puts the host on the command line and
// sends no user or password, as the two upload tests show.
ftp_push_record push_record(uint32_t mode)
{
    ftp_push_record r{};
    r.mode = mode;
    put(r.user, "ftpuser");
    put(r.password, "s3cret pw");
    put(r.host, "192.168.1.10");
    r.port = 2121;
    put(r.remote_dir, "/upload/record");
    put(r.local_file, "/mnt/record/a.dat");
    return r;
}

class WorkersTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        mw_net__init();
    }
    std::string flag(const std::string &name) const { return sb.path("/tmp/" + name); }
    Sandbox sb;
};
} // namespace

TEST_F(WorkersTest, UploadRunsOnceAtATimeAndReportsItsResultOnce)
{
    // The stub keeps a copy of the login file and waits until released.
    sb.set_stub("ncftpput", "stat -c %a \"$5\" > '" + flag("login_mode") + "'\n" + "cp \"$5\" '" + flag("login_copy") +
                                "'\n" + "touch '" + flag("started") + "'\n" + "while [ ! -f '" + flag("release") +
                                "' ]; do sleep 0.01; done\n");
    ASSERT_EQ(mw_net__start_ftp_put(push_record(0)), 0);
    // Waiting for started makes sure the second start below meets a worker that is really inside
    // ncftpput.
    ASSERT_TRUE(wait_for([&] { return sb.exists("/tmp/started"); }));
    ftp_push_record other = push_record(1);
    // A start while an upload is running is refused, and its record is never used.
    EXPECT_EQ(mw_net__start_ftp_put(other), -1);
    EXPECT_EQ(mw_net__poll_ftp_put(), MW_FTP_PUT_RUNNING);
    sb.write_file("/tmp/release", "");
    // The first poll after the script ends gives the result: 0, because the script exits normally.
    // Every later poll gives MW_FTP_PUT_FAILED.
    EXPECT_EQ(finish(mw_net__poll_ftp_put, MW_FTP_PUT_RUNNING), 0);
    EXPECT_EQ(mw_net__poll_ftp_put(), MW_FTP_PUT_FAILED);

    std::vector<Argv> calls = sb.calls("ncftpput");
    ASSERT_EQ(calls.size(), 1u); // the refused start ran nothing
    const Argv &argv = calls[0];
    // Ten arguments: the fixed options, the login file path at index 5 (checked by its content
    // instead), then the port, the remote directory and the local path as mapped into the sandbox.
    ASSERT_EQ(argv.size(), 10u);
    EXPECT_EQ(Argv(argv.begin(), argv.begin() + 5), (Argv{"ncftpput", "-t", "5", "-m", "-f"}));
    EXPECT_EQ(Argv(argv.begin() + 6, argv.end()), (Argv{"-P", "2121", "/upload/record", sb.path("/mnt/record/a.dat")}));
    for (const std::string &a : argv) {
        EXPECT_EQ(a.find("s3cret"), std::string::npos) << "password on the command line";
    }
    // The login file holds one line each for host, user and password, so a newline in a value
    // would add a line. Mode 600 keeps it readable by its owner only, and the file must be gone
    // once the upload ends.
    EXPECT_EQ(sb.read_file("/tmp/login_copy"), "host 192.168.1.10\nuser ftpuser\npass s3cret pw\n");
    EXPECT_EQ(sb.read_file("/tmp/login_mode"), "600\n");
    EXPECT_FALSE(std::ifstream(argv[5]).good()) << "login file left behind";
}

TEST_F(WorkersTest, UploadWithoutLoginAndItsFailures)
{
    sb.set_stub("ncftpput", "exit 1\n");
    ASSERT_EQ(mw_net__start_ftp_put(push_record(1)), 0);
    EXPECT_EQ(finish(mw_net__poll_ftp_put, MW_FTP_PUT_RUNNING), MW_FTP_PUT_FAILED);
    EXPECT_EQ(mw_net__poll_ftp_put(), MW_FTP_PUT_FAILED);
    // Without a login file, the host is a plain argument before the remote directory and the local
    // path, and the script's exit status 1 becomes MW_FTP_PUT_FAILED.
    EXPECT_EQ(sb.calls("ncftpput"), (std::vector<Argv>{{"ncftpput", "-t", "5", "-m", "-P", "2121", "192.168.1.10",
                                                        "/upload/record", sb.path("/mnt/record/a.dat")}}));

    // Values the program would misread fail the upload without running it.
    sb.clear_calls();
    struct Case {
        void (*spoil)(ftp_push_record &);
    } cases[] = {
        {[](ftp_push_record &r) { put(r.host, "-oProxy=1"); }},
        {[](ftp_push_record &r) { put(r.host, "ftp.example.com"); }},
        {[](ftp_push_record &r) { put(r.remote_dir, "-R"); }},
        {[](ftp_push_record &r) { put(r.password, "pw\nhost 6.6.6.6"); }},
    };
    for (const Case &c : cases) {
        ftp_push_record r = push_record(0);
        c.spoil(r);
        ASSERT_EQ(mw_net__start_ftp_put(r), 0);
        EXPECT_EQ(finish(mw_net__poll_ftp_put, MW_FTP_PUT_RUNNING), MW_FTP_PUT_FAILED);
    }
    EXPECT_TRUE(sb.calls("ncftpput").empty());
}

TEST_F(WorkersTest, InterfaceSetAppliesInOrderAndStopsAtTheFirstFailure)
{
    mw_if_set_record rec{};
    put(rec.ifname, "eth0");
    // Only DNS1 and DNS2 are enabled, so only the name servers are applied.
    rec.enable[MW_IF_DNS1] = 1;
    rec.enable[MW_IF_DNS2] = 1;
    put(rec.value[MW_IF_DNS1], "10.0.0.53");
    put(rec.value[MW_IF_DNS2], "10.0.0.54");
    ASSERT_EQ(mw_net__start_if_set(rec), 0);
    // The result is reported once as 0; after that the poll gives MW_IF_SET_FAILED.
    EXPECT_EQ(finish(mw_net__poll_if_set, MW_IF_SET_RUNNING), 0);
    EXPECT_EQ(mw_net__poll_if_set(), MW_IF_SET_FAILED);
    EXPECT_EQ(sb.read_file("/etc/resolv.conf"), "nameserver 10.0.0.53\nnameserver 10.0.0.54\n");

    // An address that fails its check ends the worker before the name servers.
    rec.enable[MW_IF_IP] = 1;
    put(rec.value[MW_IF_IP], "999.1.1.1");
    // DNS1 now differs from the file, so an unchanged file proves the name servers were never
    // written.
    put(rec.value[MW_IF_DNS1], "10.9.9.9");
    ASSERT_EQ(mw_net__start_if_set(rec), 0);
    EXPECT_EQ(finish(mw_net__poll_if_set, MW_IF_SET_RUNNING), MW_IF_SET_FAILED);
    EXPECT_EQ(sb.read_file("/etc/resolv.conf"), "nameserver 10.0.0.53\nnameserver 10.0.0.54\n");
}

TEST_F(WorkersTest, InterfaceGetCopiesTheResultOnce)
{
    sb.write_file("/etc/resolv.conf", "nameserver 1.1.1.1\nnameserver 9.9.9.9\n");
    sb.write_file("/proc/net/route",
                  "Iface\tDestination\tGateway\tFlags\tRefCnt\tUse\tMetric\tMask\tMTU\tWindow\tIRTT\n"
                  "eth0\t00000000\t01C8A8C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    mw_if_get_record rec{};
    put(rec.ifname, "eth0");
    rec.enable[MW_IF_DNS1] = rec.enable[MW_IF_DNS2] = rec.enable[MW_IF_GATEWAY] = 1;
    ASSERT_EQ(mw_net__start_if_get(rec), 0);
    // Filled by the poll that reports completion.
    mw_if_get_result res{};
    EXPECT_EQ(finish([&] { return mw_net__poll_if_get(&res); }, MW_IF_GET_RUNNING), 0);
    EXPECT_STREQ(res.value[MW_IF_DNS1], "1.1.1.1");
    EXPECT_STREQ(res.value[MW_IF_DNS2], "9.9.9.9");
    EXPECT_STREQ(res.value[MW_IF_GATEWAY], "192.168.200.1");
    // The address was not enabled, so its entry stays empty.
    EXPECT_STREQ(res.value[MW_IF_IP], "");
    // A second poll has nothing left to copy and gives MW_IF_GET_FAILED.
    EXPECT_EQ(mw_net__poll_if_get(&res), MW_IF_GET_FAILED);

    put(rec.ifname, "nosuch0");
    // With an interface that does not exist, the added MAC read fails and the whole read reports
    // MW_IF_GET_FAILED, even though the name servers alone could still be read.
    rec.enable[MW_IF_MAC] = 1;
    ASSERT_EQ(mw_net__start_if_get(rec), 0);
    EXPECT_EQ(finish([&] { return mw_net__poll_if_get(&res); }, MW_IF_GET_RUNNING), MW_IF_GET_FAILED);
}

namespace
{
mw_direct_nat_record nat_record()
{
    mw_direct_nat_record rec{};
    put(rec.wired_ifname, "lo"); // read-only address queries of the loopback interface
    put(rec.second_ifname, "lo");
    put(rec.board_addr, "192.168.254.100");
    return rec;
}

Argv split(const std::string &text)
{
    // Splits at every single space and keeps empty fields, so "a  b" gives a, an empty field and
    // b, and "a " gives a and an empty last field; the bound pos <= size is what lets that last
    // field be added.
    Argv out;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t sp = text.find(' ', pos);
        out.push_back(text.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos));
        if (sp == std::string::npos) {
            break;
        }
        pos = sp + 1;
    }
    return out;
}
} // namespace

TEST_F(WorkersTest, DirectNatRestartsDhcpAndSetsTheForwardingRules)
{
    // The udhcpd configuration path inside the sandbox; both the ps output and the restart must
    // name it.
    const std::string conf = sb.path("/etc/init.d/BD970udhcpd.conf");
    // Forwarding starts at 0, so the 1 read back below was written by the worker.
    sb.write_file("/proc/sys/net/ipv4/ip_forward", "0\n");
    // This ping reports no replies; in the next test, where ping gets replies, no udhcpd process
    // is killed.
    sb.set_stub("ping", "echo '2 packets transmitted, 0 received, 100% packet loss, time 1012ms'\n");
    // ps lists a grep line that mentions udhcpd and the configuration, then the real daemon with
    // process id 733; only the second may be killed.
    sb.set_stub("ps", "echo ' 812 root   3000 S  grep udhcpd " + conf + "'\necho ' 733 root   1200 S  udhcpd " + conf +
                          "'\n");
    ASSERT_EQ(mw_net__start_direct_nat(nat_record()), 0);
    EXPECT_EQ(finish(mw_net__poll_direct_nat, MW_DIRECT_NAT_RUNNING), 0);
    EXPECT_EQ(mw_net__poll_direct_nat(), MW_DIRECT_NAT_FAILED);

    EXPECT_EQ(sb.calls("kill"), (std::vector<Argv>{{"kill", "733"}})); // never the grep line
    // The restart is waited for under the deadline instead of being checked at once.
    EXPECT_TRUE(wait_for([&] { return !sb.calls("udhcpd").empty(); }));
    EXPECT_EQ(sb.calls("udhcpd"), (std::vector<Argv>{{"udhcpd", conf}}));
    EXPECT_EQ(sb.read_file("/proc/sys/net/ipv4/ip_forward"), "1\n");
    std::vector<Argv> want;
    for (const char *t :
         {"iptables -F", "iptables -t nat -F", "iptables -t mangle -F", "iptables -X", "iptables -t nat -X",
          "iptables -t mangle -X", "iptables -A INPUT -i lo -j ACCEPT", "iptables -A OUTPUT -o lo -j ACCEPT",
          "iptables -P INPUT ACCEPT", "iptables -P OUTPUT ACCEPT", "iptables -P FORWARD ACCEPT",
          "iptables -t nat -A PREROUTING -d 192.168.200.1 -p tcp --dport 8080 -j DNAT "
          "--to-destination 192.168.254.100:80",
          "iptables -t nat -A PREROUTING -d 127.0.0.1 -p tcp --dport 8080 -j DNAT "
          "--to-destination 192.168.254.100:80",
          "iptables -t nat -A POSTROUTING -d 192.168.254.100 -p tcp --dport 80 -j SNAT "
          "--to-source 127.0.0.1"}) {
        want.push_back(split(t));
    }
    EXPECT_EQ(sb.calls("iptables"), want);
}

TEST_F(WorkersTest, DirectNatStopsAtTheFirstFailedRule)
{
    sb.set_stub("ping", "echo '2 packets transmitted, 2 received, 0% packet loss'\n");
    // The rule towards the wired interface's address fails.
    sb.set_stub("iptables", "[ \"$4\" = PREROUTING ] && [ \"$6\" != 192.168.200.1 ] && exit 1\nexit 0\n");
    ASSERT_EQ(mw_net__start_direct_nat(nat_record()), 0);
    EXPECT_EQ(finish(mw_net__poll_direct_nat, MW_DIRECT_NAT_RUNNING), MW_DIRECT_NAT_FAILED);
    // With ping replies, no udhcpd process is killed.
    EXPECT_TRUE(sb.calls("kill").empty());
    std::vector<Argv> calls = sb.calls("iptables");
    ASSERT_FALSE(calls.empty());
    // Index 4 holds the chain, so the last call is the failing PREROUTING rule, and no POSTROUTING
    // rule comes after it.
    EXPECT_EQ(calls.back()[4], "PREROUTING");
    for (const Argv &a : calls) {
        // The size check skips short commands such as iptables -F.
        EXPECT_TRUE(a.size() < 5 || a[4] != "POSTROUTING");
    }

    mw_direct_nat_record bad = nat_record();
    // A board address with a shell separator makes the worker fail before any iptables call.
    put(bad.board_addr, "1.2.3.4;reboot");
    sb.clear_calls();
    ASSERT_EQ(mw_net__start_direct_nat(bad), 0);
    EXPECT_EQ(finish(mw_net__poll_direct_nat, MW_DIRECT_NAT_RUNNING), MW_DIRECT_NAT_FAILED);
    EXPECT_TRUE(sb.calls("iptables").empty());
}

namespace
{
// Holds every fake send until the test sets it, so all six slots are busy at the same time.
std::atomic<bool> g_release{false};
// Guards g_files, because the sends run on separate threads.
std::mutex g_files_mutex;
std::vector<std::string> g_files;

int fake_sender(const mw_mail_record &rec)
{
    {
        std::lock_guard<std::mutex> lock(g_files_mutex);
        g_files.emplace_back(rec.to);
    }
    while (!g_release.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return strcmp(rec.to, "fail@example.com") == 0 ? -1 : 0;
}

mw_mail_record mail_to(const char *to)
{
    mw_mail_record r{};
    put(r.to, to);
    return r;
}
} // namespace

TEST_F(WorkersTest, SixMailSlotsReportEachMailOnce)
{
    g_release = false;
    g_files.clear();
    mw_net__set_mail_sender(fake_sender);
    for (int i = 0; i < 6; ++i) {
        int slot = -1;
        // Slots are handed out in order from 0 to 5; the mail in slot 3 is the one that will fail.
        ASSERT_EQ(mw_net__start_send_mail(mail_to(i == 3 ? "fail@example.com" : "ok@example.com"), &slot), 0);
        EXPECT_EQ(slot, i);
    }
    // A seventh mail finds no free slot; this call also shows that the slot output parameter can
    // be left out.
    EXPECT_EQ(mw_net__start_send_mail(mail_to("seventh@example.com")), -1);
    // The poll over all slots and the poll of a single slot both report running while the senders
    // are held.
    EXPECT_EQ(mw_net__poll_send_mail(), MW_MAIL_RUNNING);
    EXPECT_EQ(mw_net__poll_send_mail_slot(2), MW_MAIL_RUNNING);
    g_release = true;
    for (int i = 0; i < 6; ++i) {
        int want = i == 3 ? MW_MAIL_FAILED : 0;
        EXPECT_EQ(finish([i] { return mw_net__poll_send_mail_slot(i); }, MW_MAIL_RUNNING), want) << i;
        // Once it has reported its result, a slot is free and polling it gives -1.
        EXPECT_EQ(mw_net__poll_send_mail_slot(i), -1) << "slot " << i << " reported twice";
    }
    // The threads record in any order, so the list is sorted before the comparison.
    std::sort(g_files.begin(), g_files.end());
    EXPECT_EQ(g_files, (std::vector<std::string>{"fail@example.com", "ok@example.com", "ok@example.com",
                                                 "ok@example.com", "ok@example.com", "ok@example.com"}));
    // Slot 6 lies beyond the six slots and gives -1.
    EXPECT_EQ(mw_net__poll_send_mail_slot(6), -1);
}

TEST_F(WorkersTest, MailPollOverAllSlotsReportsAFailureFirstThenFrees)
{
    // Set before the start, so neither send blocks.
    g_release = true;
    mw_net__set_mail_sender(fake_sender);
    ASSERT_EQ(mw_net__start_send_mail(mail_to("fail@example.com")), 0);
    ASSERT_EQ(mw_net__start_send_mail(mail_to("ok@example.com")), 0);
    // Both mails finish, but the poll over all slots reports the failure first and the success on
    // a later poll, freeing each slot as it reports it.
    EXPECT_EQ(finish(mw_net__poll_send_mail, MW_MAIL_RUNNING), MW_MAIL_FAILED);
    EXPECT_EQ(finish(mw_net__poll_send_mail, MW_MAIL_RUNNING), 0);
    EXPECT_EQ(mw_net__poll_send_mail_slot(0), -1);
    EXPECT_EQ(mw_net__poll_send_mail_slot(1), -1);

    // Without a sender a mail fails.
    mw_net__set_mail_sender(nullptr);
    ASSERT_EQ(mw_net__start_send_mail(mail_to("ok@example.com")), 0);
    EXPECT_EQ(finish(mw_net__poll_send_mail, MW_MAIL_RUNNING), MW_MAIL_FAILED);
}
