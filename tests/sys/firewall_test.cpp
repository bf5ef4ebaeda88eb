/*
 * Tests the firewall module's rules in two ways. Most tests run it in an activated sandbox and
 * compare the iptables argument vectors recorded by the stub. Others run it against the real
 * iptables in a private network namespace and compare the kernel's listing. The module keeps the
 * last applied parameters, so each change issues only the difference, which is why every stub test
 * first applies an all-open configuration.
 */
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "sys/firewall.h"
#include "sys/sys_cmd.h"
#include "tests/support/sandbox.h"
#include "tests/sys/netns_child.h"

namespace
{
using Argv = std::vector<std::string>;

// The entry is zero-filled, so unused fields and the tail of ip are NUL. snprintf cuts the address
// at the field's width and always terminates it.
fw_port_entry port_entry(uint16_t start, uint16_t end, uint32_t proto, const char *ip, uint32_t enable = 1)
{
    fw_port_entry e{};
    e.start_port = start;
    e.end_port = end;
    e.protocol = proto;
    e.enable = enable;
    snprintf(e.ip, sizeof(e.ip), "%s", ip);
    return e;
}

fw_mac_entry mac_entry(const char *mac, uint32_t enable = 1)
{
    fw_mac_entry e{};
    e.enable = enable;
    snprintf(e.mac, sizeof(e.mac), "%s", mac);
    return e;
}

// Splits at single spaces and drops empty pieces, so "a  b" gives {"a", "b"}.
Argv split(const std::string &text)
{
    Argv out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t sp = text.find(' ', pos);
        if (sp != pos) {
            out.push_back(text.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos));
        }
        if (sp == std::string::npos) {
            break;
        }
        pos = sp + 1;
    }
    return out;
}

// A receiver with telnet and ftp closed, ICMP echo blocked, one valid MAC
// rule among entries that must not apply, and two port entries.
fw_para sample_para()
{
    fw_para p{};
    p.service_port = {.telnet_enable = 0, .ssh_enable = 1, .ftp_enable = 0, .http_enable = 1, .https_enable = 1};
    p.anti_attack = {.firewall_level = 1, .attack_protect = 1};
    p.mac_filter.mode = FW_MODE_ON;
    p.mac_filter.entries[0] = mac_entry("00:1a:2b:3c:4d:5e");
    p.mac_filter.entries[1] = mac_entry("00:1a:2b");             // invalid text
    p.mac_filter.entries[2] = mac_entry("00:11:22:33:44:55", 0); // disabled
    p.mac_filter.entries[12] = mac_entry("00:11:22:33:44:66");   // white list: never applied
    p.port_filter.mode = FW_MODE_ON;
    p.port_filter.entries[0] = port_entry(0, 8080, FW_PROTO_TCP, "");
    p.port_filter.entries[1] = port_entry(100, 200, FW_PROTO_BOTH, "10.0.0.0/8");
    p.port_filter.entries[15] = port_entry(9000, 0, FW_PROTO_TCP, ""); // never applied
    return p;
}

// Everything off: the state a test starts from.
void reset_applied()
{
    // With every service open and both filters zeroed, the module's remembered state matches what
    // fw_para{} describes.
    fw_para off{};
    off.service_port = {1, 1, 1, 1, 1};
    firewall_apply_all(&off);
}

class FirewallStubTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The stub directory must be on PATH before the reset runs, so the reset reaches the stub
        // and not the real iptables. Its calls are then cleared so that tests see only their own
        // calls.
        sb.activate();
        reset_applied();
        sb.clear_calls();
    }
    std::vector<Argv> iptables() const { return sb.calls("iptables"); }
    Sandbox sb;
};
} // namespace

// These tests compare the structures byte for byte and fill them by field, so they pin the offsets
// as fixed numbers.
TEST(FirewallLayout, BlocksHaveTheirFixedOffsets)
{
    EXPECT_EQ(offsetof(fw_port_entry, enable), 4u);
    EXPECT_EQ(offsetof(fw_port_entry, protocol), 8u);
    EXPECT_EQ(offsetof(fw_port_entry, ip), 12u);
    EXPECT_EQ(offsetof(fw_mac_entry, mac), 4u);
    EXPECT_EQ(offsetof(fw_mac_filter, entries), 4u);
    EXPECT_EQ(offsetof(fw_port_filter, entries) + 19 * sizeof(fw_port_entry), 688u);
    EXPECT_EQ(offsetof(fw_para, mac_filter), 28u);
    EXPECT_EQ(offsetof(fw_para, port_filter), 472u);
}

TEST_F(FirewallStubTest, ApplyAllRunsTheRulesInStartUpOrder)
{
    fw_para p = sample_para();
    // The expected order is service ports, then the ICMP echo rule, then the MAC rule (inserted
    // with -I), then the port entries. A FW_PROTO_BOTH entry gives a tcp rule followed by a udp
    // rule.
    EXPECT_EQ(firewall_apply_all(&p), 0);
    std::vector<Argv> want = {
        split("iptables -A INPUT -p tcp --dport 23 -j DROP"),
        split("iptables -A INPUT -p tcp -m multiport --dport 20,21 -j DROP"),
        split("iptables -A INPUT -p icmp --icmp-type 8 -s 0/0 -j DROP"),
        split("iptables -I INPUT -m mac --mac-source 00:1a:2b:3c:4d:5e -j DROP"),
        split("iptables -A INPUT -p tcp --dport 8080 -j DROP"),
        split("iptables -A INPUT -p tcp --dport 100:200 -s 10.0.0.0/8 -j DROP"),
        split("iptables -A INPUT -p udp --dport 100:200 -s 10.0.0.0/8 -j DROP"),
    };
    EXPECT_EQ(iptables(), want);

    fw_para got{};
    EXPECT_EQ(firewall_get_para(&got), 0);
    // The stored copy equals the input byte for byte, including the invalid, disabled and
    // never-applied entries.
    EXPECT_EQ(memcmp(&got, &p, sizeof(p)), 0);
    EXPECT_EQ(firewall_flush(), 0);
    EXPECT_EQ(iptables().back(), split("iptables -F"));
}

// A zero start or end port leaves a single port taken from the other field. With both ports zero,
// only the address remains. With both zero and no address, there is no rule. An unknown protocol
// (3) also makes no rule, yet the builder still returns 0.
TEST_F(FirewallStubTest, PortRuleCases)
{
    struct Case {
        fw_port_entry e;
        std::vector<std::string> want;
    } cases[] = {
        {port_entry(10, 20, FW_PROTO_TCP, "1.2.3.4"), {"iptables -A INPUT -p tcp --dport 10:20 -s 1.2.3.4 -j DROP"}},
        {port_entry(10, 20, FW_PROTO_UDP, ""), {"iptables -A INPUT -p udp --dport 10:20 -j DROP"}},
        {port_entry(10, 0, FW_PROTO_TCP, "1.2.3.4"), {"iptables -A INPUT -p tcp --dport 10 -s 1.2.3.4 -j DROP"}},
        {port_entry(0, 20, FW_PROTO_UDP, "1.2.3.4"), {"iptables -A INPUT -p udp --dport 20 -s 1.2.3.4 -j DROP"}},
        {port_entry(0, 20, FW_PROTO_TCP, ""), {"iptables -A INPUT -p tcp --dport 20 -j DROP"}},
        {port_entry(10, 0, FW_PROTO_UDP, ""), {"iptables -A INPUT -p udp --dport 10 -j DROP"}},
        {port_entry(0, 0, FW_PROTO_TCP, "1.2.3.4"), {"iptables -A INPUT -p tcp -s 1.2.3.4 -j DROP"}},
        {port_entry(0, 0, FW_PROTO_BOTH, ""), {}},
        {port_entry(5, 6, FW_PROTO_BOTH, ""),
         {"iptables -A INPUT -p tcp --dport 5:6 -j DROP", "iptables -A INPUT -p udp --dport 5:6 -j DROP"}},
        {port_entry(5, 6, 3, ""), {}},
    };
    for (const Case &c : cases) {
        sb.clear_calls();
        EXPECT_EQ(build_port_filter_blist_entry(&c.e, "-A"), 0);
        std::vector<Argv> want;
        for (const std::string &w : c.want) {
            want.push_back(split(w));
        }
        EXPECT_EQ(iptables(), want) << "start " << c.e.start_port << " end " << c.e.end_port << " ip " << c.e.ip;
    }
}

TEST_F(FirewallStubTest, RuleBuildersRefuseBadArgumentsAndHostileTexts)
{
    fw_port_entry p = port_entry(10, 0, FW_PROTO_TCP, "");
    fw_mac_entry m = mac_entry("00:11:22:33:44:55");
    // Besides a null entry or a null action, the port builder refuses "-I" and the MAC builder
    // refuses "-X".
    EXPECT_EQ(build_port_filter_blist_entry(&p, "-I"), -1);
    EXPECT_EQ(build_port_filter_blist_entry(nullptr, "-A"), -1);
    EXPECT_EQ(build_port_filter_blist_entry(&p, nullptr), -1);
    EXPECT_EQ(build_mac_filter_blist_entry(&m, "-X"), -1);
    EXPECT_EQ(build_mac_filter_blist_entry(nullptr, "-D"), -1);

    // Shell text, option text, a host name, a prefix above 32 and an octet above 255 are all
    // refused.
    const char *bad_sources[] = {"1.2.3.4;touch /tmp/x", "-j ACCEPT", "evil.example", "1.2.3.4/33", "1.2.3.256"};
    for (const char *ip : bad_sources) {
        fw_port_entry e = port_entry(10, 0, FW_PROTO_BOTH, ip);
        EXPECT_EQ(build_port_filter_blist_entry(&e, "-A"), -1) << ip;
    }
    fw_mac_entry bad_mac = mac_entry("00:11:22:33:44:5;");
    EXPECT_EQ(build_mac_filter_blist_entry(&bad_mac, "-A"), -1);
    // An empty MAC returns 0 but makes no call, as the final empty-log check confirms.
    fw_mac_entry empty_mac = mac_entry("");
    EXPECT_EQ(build_mac_filter_blist_entry(&empty_mac, "-A"), 0);

    // A text field without its terminator is read only up to its width.
    fw_port_entry full{};
    full.enable = 1;
    full.start_port = 1;
    memset(full.ip, '1', sizeof(full.ip));
    EXPECT_EQ(build_port_filter_blist_entry(&full, "-A"), -1);
    // None of the refused or empty entries above reached iptables.
    EXPECT_TRUE(iptables().empty());
}

// Returns 1 only for a match. Two entries with empty text, a null pointer, or any difference in
// address, protocol, ports or enable give 0.
TEST(FirewallCompare, EntriesAreEqualOnlyWithTheSameNonEmptyText)
{
    fw_port_entry a = port_entry(1, 2, FW_PROTO_TCP, "1.2.3.4");
    struct Case {
        fw_port_entry b;
        int want;
    } port_cases[] = {
        {port_entry(1, 2, FW_PROTO_TCP, "1.2.3.4"), 1},
        {port_entry(1, 2, FW_PROTO_TCP, "1.2.3.45"), 0}, // a longer address is another address
        {port_entry(1, 2, FW_PROTO_UDP, "1.2.3.4"), 0},
        {port_entry(1, 3, FW_PROTO_TCP, "1.2.3.4"), 0},
        {port_entry(0, 2, FW_PROTO_TCP, "1.2.3.4"), 0},
        {port_entry(1, 2, FW_PROTO_TCP, "1.2.3.4", 0), 0},
    };
    for (const Case &c : port_cases) {
        EXPECT_EQ(compare_port_filter_entry(&a, &c.b), c.want) << c.b.ip;
    }
    fw_port_entry empty = port_entry(1, 2, FW_PROTO_TCP, "");
    EXPECT_EQ(compare_port_filter_entry(&empty, &empty), 0);
    EXPECT_EQ(compare_port_filter_entry(nullptr, &a), 0);

    fw_mac_entry m = mac_entry("00:11:22:33:44:55");
    fw_mac_entry same = mac_entry("00:11:22:33:44:55");
    fw_mac_entry off = mac_entry("00:11:22:33:44:55", 0);
    fw_mac_entry none = mac_entry("");
    EXPECT_EQ(compare_mac_filter_entry(&m, &same), 1);
    EXPECT_EQ(compare_mac_filter_entry(&m, &off), 0);
    EXPECT_EQ(compare_mac_filter_entry(&none, &none), 0);
    EXPECT_EQ(compare_mac_filter_entry(&m, nullptr), 0);
}

TEST_F(FirewallStubTest, ServiceAndAntiAttackChangesApplyOnlyTheDifference)
{
    // A value of 7 counts as open: no rule for port 443 appears. Closed services come out in the
    // order telnet, http, ftp.
    fw_service_port s = {.telnet_enable = 0, .ssh_enable = 1, .ftp_enable = 0, .http_enable = 0, .https_enable = 7};
    EXPECT_EQ(firewall_service_port(&s), 0);
    std::vector<Argv> want = {
        split("iptables -A INPUT -p tcp --dport 23 -j DROP"),
        split("iptables -A INPUT -p tcp --dport 80 -j DROP"),
        split("iptables -A INPUT -p tcp -m multiport --dport 20,21 -j DROP"),
    };
    EXPECT_EQ(iptables(), want);

    sb.clear_calls();
    fw_service_port reopened = {
        .telnet_enable = 1, .ssh_enable = 1, .ftp_enable = 1, .http_enable = 0, .https_enable = 1};
    // Only the services that changed are touched. Telnet and ftp reopen and their rules are
    // deleted, while http stays closed and issues nothing.
    EXPECT_EQ(firewall_service_port(&reopened), 0);
    want = {split("iptables -D INPUT -p tcp --dport 23 -j DROP"),
            split("iptables -D INPUT -p tcp -m multiport --dport 20,21 -j DROP")};
    EXPECT_EQ(iptables(), want);

    sb.clear_calls();
    fw_anti_attack a = {.firewall_level = 1, .attack_protect = 1};
    // The first set appends the ICMP rule. The second, with a nonzero field, issues nothing. Only
    // the all-zero set deletes the rule.
    EXPECT_EQ(firewall_anti_attack(&a), 0);
    fw_anti_attack still_on = {.firewall_level = 0, .attack_protect = 2};
    EXPECT_EQ(firewall_anti_attack(&still_on), 0);
    fw_anti_attack off = {.firewall_level = 0, .attack_protect = 0};
    EXPECT_EQ(firewall_anti_attack(&off), 0);
    want = {split("iptables -A INPUT -p icmp --icmp-type 8 -s 0/0 -j DROP"),
            split("iptables -D INPUT -p icmp --icmp-type 8 -s 0/0 -j DROP")};
    EXPECT_EQ(iptables(), want);
    fw_para got{};
    firewall_get_para(&got);
    // get_para reflects the most recent service and anti-attack sets.
    EXPECT_EQ(got.service_port.ftp_enable, 1u);
    EXPECT_EQ(got.anti_attack.firewall_level, 0u);
    EXPECT_EQ(firewall_service_port(nullptr), -1);
    EXPECT_EQ(firewall_anti_attack(nullptr), -1);
}

TEST_F(FirewallStubTest, MacFilterChangesFollowTheModeTransitions)
{
    fw_mac_filter on{};
    on.mode = FW_MODE_ON;
    on.entries[0] = mac_entry("00:11:22:33:44:55");
    on.entries[1] = mac_entry("00:11:22:33:44:66", 0);
    on.entries[10] = mac_entry("00:11:22:33:44:77");
    // Entry 10 makes no rule, and neither do entries 11 and 12 in the other tests. Turning the
    // filter on appends its rules with -A, whereas firewall_apply_all inserts the MAC rule with
    // -I.
    EXPECT_EQ(firewall_mac_filter(&on), 0); // turned on: appended, not inserted
    std::vector<Argv> want = {split("iptables -A INPUT -m mac --mac-source 00:11:22:33:44:55 -j DROP")};
    EXPECT_EQ(iptables(), want);

    sb.clear_calls();
    fw_mac_filter changed = on;
    changed.entries[0] = mac_entry("00:11:22:33:44:88");
    changed.entries[1].enable = 1;
    changed.entries[11] = mac_entry("00:11:22:33:44:99");
    // A changed entry is deleted in its old form and then appended in its new one. The newly
    // enabled entry 1 is appended, and entry 11 is ignored.
    EXPECT_EQ(firewall_mac_filter(&changed), 0);
    want = {split("iptables -D INPUT -m mac --mac-source 00:11:22:33:44:55 -j DROP"),
            split("iptables -A INPUT -m mac --mac-source 00:11:22:33:44:88 -j DROP"),
            split("iptables -A INPUT -m mac --mac-source 00:11:22:33:44:66 -j DROP")};
    EXPECT_EQ(iptables(), want);

    sb.clear_calls();
    fw_mac_filter whitelist = changed;
    whitelist.mode = FW_MODE_WHITELIST;
    // Leaving the on state deletes the rules that were applied, in entry order.
    EXPECT_EQ(firewall_mac_filter(&whitelist), 0); // turned off: applied rules deleted
    want = {split("iptables -D INPUT -m mac --mac-source 00:11:22:33:44:88 -j DROP"),
            split("iptables -D INPUT -m mac --mac-source 00:11:22:33:44:66 -j DROP")};
    EXPECT_EQ(iptables(), want);

    sb.clear_calls();
    fw_mac_filter disabled = whitelist;
    disabled.mode = FW_MODE_DISABLE;
    // Nothing is applied after whitelist mode, so switching to disable issues no call.
    EXPECT_EQ(firewall_mac_filter(&disabled), 0);
    EXPECT_TRUE(iptables().empty());
    EXPECT_EQ(firewall_mac_filter(nullptr), -1);
}

TEST_F(FirewallStubTest, UnchangedPortEntriesWithoutAddressAreDeletedAndAddedAgain)
{
    fw_port_filter on{};
    on.mode = FW_MODE_ON;
    on.entries[0] = port_entry(0, 8080, FW_PROTO_TCP, "");
    on.entries[1] = port_entry(22, 0, FW_PROTO_TCP, "1.2.3.4");
    on.entries[2] = port_entry(0, 0, FW_PROTO_TCP, "", 1); // enabled but empty: not set
    on.entries[10] = port_entry(9000, 0, FW_PROTO_TCP, "");
    EXPECT_EQ(firewall_port_filter(&on), 0);
    std::vector<Argv> want = {split("iptables -A INPUT -p tcp --dport 8080 -j DROP"),
                              split("iptables -A INPUT -p tcp --dport 22 -s 1.2.3.4 -j DROP")};
    EXPECT_EQ(iptables(), want);

    sb.clear_calls();
    // The entry with an address compares equal and is left alone. The one without an address never
    // compares equal (compare_port_filter_entry gives 0 for empty text), so it is deleted and
    // appended again.
    EXPECT_EQ(firewall_port_filter(&on), 0);
    want = {split("iptables -D INPUT -p tcp --dport 8080 -j DROP"),
            split("iptables -A INPUT -p tcp --dport 8080 -j DROP")};
    EXPECT_EQ(iptables(), want);

    sb.clear_calls();
    fw_port_filter off = on;
    off.mode = FW_MODE_DISABLE;
    EXPECT_EQ(firewall_port_filter(&off), 0);
    want = {split("iptables -D INPUT -p tcp --dport 8080 -j DROP"),
            split("iptables -D INPUT -p tcp --dport 22 -s 1.2.3.4 -j DROP")};
    EXPECT_EQ(iptables(), want);
    EXPECT_EQ(firewall_port_filter(nullptr), -1);
}

// Real iptables in a private network namespace.
namespace
{
std::string rules()
{
    std::string out;
    // Lists the INPUT chain in -S form, with its policy line first.
    sys_cmd_capture_argv({"iptables", "-S", "INPUT"}, out);
    return out;
}
} // namespace

TEST(FirewallNetns, StartUpRulesAppearInTheKernel)
{
    // The lambda runs with its own network namespace, so the kernel chain starts empty and the
    // host's rules are untouched. Its output comes back in r.out. The listing shows the MAC rule
    // first because it was inserted, adds -m tcp/-m udp/-m icmp and drops the "-s 0/0".
    netns_result r = run_in_netns([](std::string &out) {
        firewall_flush();
        fw_para p = sample_para();
        firewall_apply_all(&p);
        out = rules();
    });
    NETNS_SKIP_IF_NOT_PERMITTED(r);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "-P INPUT ACCEPT\n"
                     "-A INPUT -m mac --mac-source 00:1a:2b:3c:4d:5e -j DROP\n"
                     "-A INPUT -p tcp -m tcp --dport 23 -j DROP\n"
                     "-A INPUT -p tcp -m multiport --dports 20,21 -j DROP\n"
                     "-A INPUT -p icmp -m icmp --icmp-type 8 -j DROP\n"
                     "-A INPUT -p tcp -m tcp --dport 8080 -j DROP\n"
                     "-A INPUT -s 10.0.0.0/8 -p tcp -m tcp --dport 100:200 -j DROP\n"
                     "-A INPUT -s 10.0.0.0/8 -p udp -m udp --dport 100:200 -j DROP\n");
}

TEST(FirewallNetns, PortListChangesKeepTheKernelInStep)
{
    netns_result r = run_in_netns([](std::string &out) {
        firewall_flush();
        fw_para base{};
        base.service_port = {1, 1, 1, 1, 1};
        firewall_apply_all(&base);
        fw_port_filter f{};
        f.mode = FW_MODE_ON;
        f.entries[0] = port_entry(0, 5000, FW_PROTO_TCP, "");
        f.entries[1] = port_entry(6000, 6001, FW_PROTO_BOTH, "");
        f.entries[2] = port_entry(7000, 0, FW_PROTO_UDP, "192.168.1.0/24");
        // Entries from 10 up to FW_LIST_ENTRIES - 1 are filled, but none of them appears in the
        // kernel's listing.
        for (uint32_t i = 10; i < FW_LIST_ENTRIES; ++i) {
            f.entries[i] = port_entry(static_cast<uint16_t>(9000 + i), 0, FW_PROTO_TCP, "");
        }
        firewall_port_filter(&f);
        out += rules() + "--\n";
        // Entries without an address were deleted and appended again, so the 7000 rule with an
        // address moves to the front.
        firewall_port_filter(&f); // unchanged list re-sent
        out += rules() + "--\n";
        f.mode = FW_MODE_DISABLE;
        firewall_port_filter(&f);
        out += rules();
    });
    NETNS_SKIP_IF_NOT_PERMITTED(r);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "-P INPUT ACCEPT\n"
                     "-A INPUT -p tcp -m tcp --dport 5000 -j DROP\n"
                     "-A INPUT -p tcp -m tcp --dport 6000:6001 -j DROP\n"
                     "-A INPUT -p udp -m udp --dport 6000:6001 -j DROP\n"
                     "-A INPUT -s 192.168.1.0/24 -p udp -m udp --dport 7000 -j DROP\n"
                     "--\n"
                     // entries without an address were deleted and added again at the end
                     "-P INPUT ACCEPT\n"
                     "-A INPUT -s 192.168.1.0/24 -p udp -m udp --dport 7000 -j DROP\n"
                     "-A INPUT -p tcp -m tcp --dport 5000 -j DROP\n"
                     "-A INPUT -p tcp -m tcp --dport 6000:6001 -j DROP\n"
                     "-A INPUT -p udp -m udp --dport 6000:6001 -j DROP\n"
                     "--\n"
                     "-P INPUT ACCEPT\n");
}

TEST(FirewallNetns, HostileSourceAddressMakesNoRuleAndRunsNothing)
{
    // The address field holds 23 characters: "1.2.3.4;touch /tmp/" leaves four for the name.
    const std::string marker = "/tmp/f" + std::to_string(getpid() % 1000);
    struct stat st {
    };
    // The marker must be absent beforehand, or its absence afterwards would prove nothing.
    ASSERT_NE(stat(marker.c_str(), &st), 0) << marker << " exists before the test";
    netns_result r = run_in_netns([&marker](std::string &out) {
        firewall_flush();
        fw_port_entry e = port_entry(80, 0, FW_PROTO_BOTH, "");
        std::string ip = "1.2.3.4;touch " + marker;
        snprintf(e.ip, sizeof(e.ip), "%s", ip.c_str());
        out = std::to_string(build_port_filter_blist_entry(&e, "-A")) + "\n" + rules();
    });
    NETNS_SKIP_IF_NOT_PERMITTED(r);
    ASSERT_EQ(r.status, 0);
    // -1 and an empty chain show that the address was refused and no rule was added. The marker's
    // absence below shows that the touch did not run.
    EXPECT_EQ(r.out, "-1\n-P INPUT ACCEPT\n");
    EXPECT_NE(stat(marker.c_str(), &st), 0);
}
