/*
 * Tests the network helpers in three ways: the dotted IPv4 checker on its own, the resolv.conf and
 * route-table readers and writers against sandboxed files, and the interface setters and getters
 * on a veth pair inside a private network namespace. The namespace tests run their calls in a
 * child process, which reports back through one string. These tests are skipped when the child
 * lacks permission or the kernel has no veth support. In these tests a helper returns 0 on success
 * and -1 when it refuses or fails, and getters fill a caller buffer of NET_TEXT_SIZE bytes.
 */
#include <gtest/gtest.h>
#include <string>

#include "sys/net_utils.h"
#include "sys/sys_cmd.h"
#include "tests/support/sandbox.h"
#include "tests/sys/netns_child.h"

TEST(CheckChrLegal, AcceptsOnlyDottedIpv4)
{
    struct Case {
        const char *text;
        int want;
    } cases[] = {
        {"192.168.200.1", 0}, {"0.0.0.0", 0},    {"255.255.255.255", 0}, {"001.02.3.4", 0}, {"192.168.1.256", -1},
        {"1.2.3.4.", -1},     {"1.2.3.4.5", -1}, {"192.168.1", -1},      {"1.2.3.a", -1},   {"1..2.3", -1},
        {".1.2.3", -1},       {"1.2.3.", -1},    {"1234.1.1.1", -1},     {"", -1},          {"1.2.3.4 ", -1},
        {"1.2.3.4\n", -1},    {"-1.2.3.4", -1},  {"1.2.3.4;ls", -1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(check_chr_legal(c.text), c.want) << c.text;
    }
    // A null pointer is refused, just like an empty string.
    EXPECT_EQ(check_chr_legal(nullptr), -1);
}

class NetFilesTest : public ::testing::Test
{
  protected:
    void SetUp() override { sb.activate(); }
    Sandbox sb;
    // A zeroed buffer that every getter call in a test reuses.
    char out[NET_TEXT_SIZE] = {};
};

TEST_F(NetFilesTest, NameServersAreWrittenAndReadBack)
{
    // dns1_set writes the first nameserver line and dns2_set the second, so together they produce
    // the two-line file below.
    EXPECT_EQ(dns1_set("eth0", "8.8.8.8"), 0);
    EXPECT_EQ(dns2_set("eth0", "192.168.200.254"), 0);
    EXPECT_EQ(sb.read_file("/etc/resolv.conf"), "nameserver 8.8.8.8\nnameserver 192.168.200.254\n");
    EXPECT_EQ(dns1_get("eth0", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "8.8.8.8");
    EXPECT_EQ(dns2_get("eth0", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "192.168.200.254");

    // A value that would add lines or keys is refused and the file kept.
    EXPECT_EQ(dns1_set("eth0", "1.1.1.1\nsearch evil"), -1);
    // A host name is refused too: only dotted IPv4 addresses are written.
    EXPECT_EQ(dns2_set("eth0", "example.com"), -1);
    EXPECT_EQ(sb.read_file("/etc/resolv.conf"), "nameserver 8.8.8.8\nnameserver 192.168.200.254\n");

    // Comments and other keys are skipped; a missing second server is an error.
    sb.write_file("/etc/resolv.conf", "# nameserver 9.9.9.9\nsearch lan\nnameserver 10.0.0.1\n");
    EXPECT_EQ(dns1_get("eth0", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "10.0.0.1");
    EXPECT_EQ(dns2_get("eth0", out, sizeof(out)), -1);
    // An empty file has no first server either.
    sb.write_file("/etc/resolv.conf", "");
    EXPECT_EQ(dns1_get("eth0", out, sizeof(out)), -1);
}

TEST_F(NetFilesTest, GatewayComesFromTheUpDefaultRouteOfTheInterface)
{
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    // wlan0's default route is down, eth0 has a network route and a default route.
    sb.write_file("/proc/net/route", header + "wlan0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n"
                                              "eth0\t0002010A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                                              "eth0\t00000000\t0102010A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n");
    // eth0's first route has a nonzero destination and no gateway, so only its second line, with
    // destination 00000000 and flags 0003, gives the result.
    EXPECT_EQ(gateway_get("eth0", out, sizeof(out)), 0);
    EXPECT_STREQ(out, "10.1.2.1");
    // wlan0's only route has flags 0002, without the up bit, so it gives no gateway.
    EXPECT_EQ(gateway_get("wlan0", out, sizeof(out)), -1);
    // ppp0 has no line at all.
    EXPECT_EQ(gateway_get("ppp0", out, sizeof(out)), -1);

    // A damaged table ends the walk without reading past its fields.
    sb.write_file("/proc/net/route", header + "eth0\tzzzz\n" + std::string(500, 'x') + "\n");
    EXPECT_EQ(gateway_get("eth0", out, sizeof(out)), -1);
}

// Bad arguments are refused before any interface call. The calls run in a
// private network namespace that holds an "eth0" of its own: an argument let
// through would change that interface (and show here as a result of 0),
// never the machine's.
TEST(NetUtilsArgs, BadArgumentsAreRefusedBeforeAnyCall)
{
    // The lambda runs in the private namespace, and out is the only thing it hands back, so each
    // result is appended as text.
    netns_result r = run_in_netns([](std::string &out) {
        // The veth end named eth0 gives each refused call a real interface that it could have
        // changed.
        if (sys_cmd_argv({"ip", "link", "add", "eth0", "type", "veth", "peer", "name", "v1"}) != 0) {
            out = "no veth";
            return;
        }
        sys_cmd_argv({"ip", "link", "set", "eth0", "up"});
        sys_cmd_argv({"ip", "link", "set", "v1", "up"});
        char text[NET_TEXT_SIZE];
        // Each entry breaks one rule: a three-part address, a null name, a shell separator in the
        // gateway, a name too long for an interface, a MAC with five or with seven groups, an
        // empty name, a null output buffer, and a null name for link_check.
        const int rcs[] = {
            ip_set("eth0", "1.2.3"),
            netmask_set(nullptr, "255.0.0.0"),
            gateway_set("eth0", "1.2.3.4;reboot"),
            gateway_add("a-name-much-too-long-for-an-interface", "1.2.3.4"),
            mac_set("eth0", "00:11:22:33:44"),
            mac_set("eth0", "00:11:22:33:44:55:66"),
            ip_get("", text, sizeof(text)),
            mac_get("eth0", nullptr, 0),
            link_check(nullptr),
        };
        for (int rc : rcs) {
            out += std::to_string(rc) + " ";
        }
    });
    // Skips the test when the child was not permitted to run in its own namespace.
    NETNS_SKIP_IF_NOT_PERMITTED(r);
    ASSERT_EQ(r.status, 0);
    if (r.out == "no veth") {
        GTEST_SKIP() << "veth interfaces are not available in this kernel";
    }
    // Nine values, each -1 followed by the space the loop adds.
    EXPECT_EQ(r.out, "-1 -1 -1 -1 -1 -1 -1 -1 -1 ");
}

// Real interface calls on a veth pair inside a private network namespace.
TEST(NetUtilsNetns, InterfaceValuesAreSetAndReadThroughIoctls)
{
    netns_result r = run_in_netns([](std::string &out) {
        if (sys_cmd_argv({"ip", "link", "add", "v0", "type", "veth", "peer", "name", "v1"}) != 0) {
            out = "no veth";
            return;
        }
        char text[NET_TEXT_SIZE] = {};
        // note appends what=rc, plus the text only when rc is 0 and text was filled; clearing text
        // afterwards stops one getter's value from appearing on a later line.
        auto note = [&out, &text](const char *what, int rc) {
            out += std::string(what) + "=" + std::to_string(rc) + (rc == 0 && text[0] ? " " + std::string(text) : "") +
                   "\n";
            text[0] = '\0';
        };
        // v0 is still down here, so link_check gives -1; after both ends are brought up it gives
        // 0.
        note("link_down", link_check("v0"));
        // The MAC is set while v0 is down; its first octet 02 marks a locally administered unicast
        // address.
        note("mac_set", mac_set("v0", "02:11:22:33:44:5a"));
        note("mac_get", mac_get("v0", text, sizeof(text)));
        sys_cmd_argv({"ip", "link", "set", "v0", "up"});
        sys_cmd_argv({"ip", "link", "set", "v1", "up"});
        note("ip_set", ip_set("v0", "10.9.8.7"));
        note("netmask_set", netmask_set("v0", "255.255.255.0"));
        note("ip_get", ip_get("v0", text, sizeof(text)));
        note("netmask_get", netmask_get("v0", text, sizeof(text)));
        // A second gateway replaces the first: the route listing afterwards shows a single default
        // route, via 10.9.8.2.
        note("gateway_set", gateway_set("v0", "10.9.8.1"));
        note("gateway_set", gateway_set("v0", "10.9.8.2"));
        note("gateway_get", gateway_get("v0", text, sizeof(text)));
        std::string routes;
        // The ip command's own list of default routes checks the result without relying on
        // gateway_get.
        sys_cmd_capture_argv({"ip", "route", "show", "default"}, routes);
        out += routes;
        // Once it is deleted, no default route remains, so the next gateway_get fails.
        note("gateway_del", gateway_del("v0"));
        note("gateway_get", gateway_get("v0", text, sizeof(text)));
        note("link_up", link_check("v0"));
        // A missing interface makes the getter fail; it does not return an empty text.
        note("ip_get_missing", ip_get("nosuch0", text, sizeof(text)));
    });
    NETNS_SKIP_IF_NOT_PERMITTED(r);
    ASSERT_EQ(r.status, 0);
    if (r.out == "no veth") {
        GTEST_SKIP() << "veth interfaces are not available in this kernel";
    }
    EXPECT_EQ(r.out, "link_down=-1\n"
                     "mac_set=0\n"
                     "mac_get=0 02:11:22:33:44:5a\n"
                     "ip_set=0\n"
                     "netmask_set=0\n"
                     "ip_get=0 10.9.8.7\n"
                     "netmask_get=0 255.255.255.0\n"
                     "gateway_set=0\n"
                     "gateway_set=0\n"
                     "gateway_get=0 10.9.8.2\n"
                     "default via 10.9.8.2 dev v0 \n"
                     "gateway_del=0\n"
                     "gateway_get=-1\n"
                     "link_up=0\n"
                     "ip_get_missing=-1\n");
}
