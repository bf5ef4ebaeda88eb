// Accessors of the dsm node: ports, the RTK datalink and links with host
// names, net servers, cloud settings with the anti-theft password file, the
// sensor records and the protocol response node.
#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "conf/conf_accessors.h"
#include "conf/conf_schema.h"
#include "tests/conf/conf_accessor_fixture.h"

// Round trip on port 2, then two kinds of miss. An unknown port index makes the getter return 0
// and leave its output alone, while the setter returns 1, logs and changes nothing. A missing Com
// node makes the getter return -1 and still fill in 115200.
TEST_F(AccessorTest, ComBaudByPortIndex)
{
    uint32_t baud = 0;
    ASSERT_EQ(conf_set_com_baud(2, 9600), 0);
    ASSERT_EQ(conf_get_com_baud(2, &baud), 0);
    EXPECT_EQ(baud, 9600u);
    baud = 77;
    EXPECT_EQ(conf_get_com_baud(9, &baud), 0); // no such port: unchanged
    EXPECT_EQ(baud, 77u);
    // Whole-tree snapshot, so the failed set can be shown to leave every node as it was.
    std::string before = tree_text();
    EXPECT_EQ(conf_set_com_baud(9, 9600), 1);
    EXPECT_TRUE(log.contains("COM( 9 ) not found in configure"));
    EXPECT_EQ(tree_text(), before);

    // Start-up without the Com array differs from the unknown-port case above: the getter reports
    // -1 and overwrites the output rather than keeping 77.
    load([](json_t *root) { edit_at(root, "ModuleList.dsm.Com", nullptr); });
    EXPECT_EQ(conf_get_com_baud(1, &baud), -1);
    EXPECT_EQ(baud, 115200u);
}

TEST_F(AccessorTest, TcpClientEntryMerges)
{
    // The entry for IO_ID 2 is TcpClient[1]. The extra key added here shows the setter rewrites
    // the four known keys in place and keeps the others.
    json_object_set_new(tree("ModuleList.dsm.TcpClient[1]"), "Keep", json_integer(1));
    // The flag 1 is stored as JSON true, and the address from inet_addr is stored in dotted form.
    ASSERT_EQ(conf_set_tcp_client(2, inet_addr("10.9.8.7"), 5000, 1), 0);
    EXPECT_EQ(tree_text("ModuleList.dsm.TcpClient[1]"),
              R"({"IO_ID":2,"IP_Addr":"10.9.8.7","IP_Port":5000,"UDP_Flag":true,"Keep":1})");
    uint32_t ip = 0, port = 0, udp = 0;
    ASSERT_EQ(conf_get_tcp_client(2, &ip, &port, &udp), 0);
    EXPECT_EQ(ip, inet_addr("10.9.8.7"));
    EXPECT_EQ(port, 5000u);
    EXPECT_EQ(udp, 1u);

    // With the whole TcpClient array gone, the getter still returns 0 and clears all three outputs
    // from their starting 3.
    load([](json_t *root) { edit_at(root, "ModuleList.dsm.TcpClient", nullptr); });
    ip = port = udp = 3;
    ASSERT_EQ(conf_get_tcp_client(1, &ip, &port, &udp), 0);
    EXPECT_EQ(ip + port + udp, 0u);
}

// Every RTK accessor creates the default node; type code c lives in TypeID c-1.
TEST_F(AccessorTest, RtkNodeIsCreatedAndAddressedByType)
{
    // With RTK removed, the first getter builds the default node, reports type code 2 and marks
    // the store dirty. That is why the flush returns 1 and the file matches conf_default_rtk().
    load([](json_t *root) { edit_at(root, "ModuleList.dsm.RTK", nullptr); });
    uint32_t code = 0;
    ASSERT_EQ(conf_get_rtk_type(&code), 0);
    EXPECT_EQ(code, 2u);
    ASSERT_EQ(conf_flush_if_dirty(), 1);
    // conf_default_rtk hands back a reference the test owns, released once compared.
    json_t *made = conf_default_rtk();
    EXPECT_EQ(file_text("ModuleList.dsm.RTK"), dump(made));
    json_decref(made);

    // Code 5 lands in Type[4]. Flag 1 with text stores the host name under IP, so the getter
    // reports is_host 1 and ip 0.
    ASSERT_EQ(conf_set_rtk_ip_info(5, 0, 2101, 1, "caster.example.net", 64), 0);
    EXPECT_EQ(tree_text("ModuleList.dsm.RTK.Type[4].IpAddress"), R"({"IP":"caster.example.net","Port":2101})");
    uint32_t ip = 9, port = 0, is_host = 0;
    char host[64];
    ASSERT_EQ(conf_get_rtk_ip_info(5, &ip, &port, &is_host, host, sizeof(host)), 0);
    EXPECT_STREQ(host, "caster.example.net");
    EXPECT_EQ(is_host, 1u);
    EXPECT_EQ(ip, 0u);

    // Flag 0 (or no text) stores the address in dotted form.
    ASSERT_EQ(conf_set_rtk_ip_info(5, inet_addr("10.0.0.5"), 2102, 0, "ignored", 7), 0);
    ASSERT_EQ(conf_get_rtk_ip_info(5, &ip, &port, &is_host, host, sizeof(host)), 0);
    EXPECT_STREQ(host, "10.0.0.5");
    EXPECT_EQ(is_host, 0u);
    EXPECT_EQ(ip, inet_addr("10.0.0.5"));
    EXPECT_EQ(port, 2102u);

    // Codes outside 1-6 address code 2.
    ASSERT_EQ(conf_set_rtk_data_source(42, "MOUNT", 16), 0);
    EXPECT_EQ(tree_text("ModuleList.dsm.RTK.Type[1].DataSource"), "\"MOUNT\"");
    ASSERT_EQ(conf_set_rtk_account(2, "bob", 16, "pw", 16), 0);
    char name[8], pw[8];
    // Code 0 is also out of range, so it reads the code 2 account written just above with code 2.
    ASSERT_EQ(conf_get_rtk_account(0, name, sizeof(name), pw, sizeof(pw)), 0);
    EXPECT_STREQ(name, "bob");
    EXPECT_STREQ(pw, "pw");
}

TEST_F(AccessorTest, LinkZeroIsSavedAsTheRtkEntryOfItsType)
{
    ASSERT_EQ(conf_set_link_server_type(0, 6), 0);
    ASSERT_EQ(conf_set_link_auto_open(0, 1), 0);
    ASSERT_EQ(conf_set_link_ip_info(0, 0, 7000, 1, "relay.example.org", 64), 0);
    ASSERT_EQ(conf_set_link_data_source(0, "RTCM3", 64), 0);
    ASSERT_EQ(conf_set_link_account(0, "alice", 64, "s3cret", 64), 0);
    // The in-memory copy of link 0 is marked valid once the setters have filled it.
    const conf_link_mem *m = conf_link_mem_get(0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->valid, 1u);
    EXPECT_STREQ(m->host, "relay.example.org");
    EXPECT_EQ(m->port, 7000u);
    EXPECT_EQ(m->is_host, 1u);

    // Server type 6 becomes TypeIndex 5. Entry Type[5] is replaced whole: ServerType "udp", the
    // host, data source and account.
    ASSERT_EQ(conf_save_link_as_rtk(), 0);
    EXPECT_EQ(tree_text("ModuleList.dsm.RTK.TypeIndex"), "5");
    EXPECT_EQ(tree_text("ModuleList.dsm.RTK.AutoOpen"), "true");
    EXPECT_EQ(tree_text("ModuleList.dsm.RTK.Type[5]"),
              R"({"TypeID":5,"ServerType":"udp","IpAddress":{"IP":"relay.example.org","Port":7000},)"
              R"("DataSource":"RTCM3","Account":{"Name":"alice","Password":"s3cret"}})");

    // An ntrip server link has no RTK entry: nothing changes.
    ASSERT_EQ(conf_set_link_server_type(0, 7), 0);
    // Snapshot of the RTK node, so the -1 for server type 7 can be shown to write nothing.
    std::string before = tree_text("ModuleList.dsm.RTK");
    EXPECT_EQ(conf_save_link_as_rtk(), -1);
    EXPECT_EQ(tree_text("ModuleList.dsm.RTK"), before);

    uint32_t n = 0;
    ASSERT_EQ(conf_get_link_num(&n), 0);
    EXPECT_EQ(n, 3u);
    // Only three links exist, so index 9 is rejected.
    EXPECT_EQ(conf_set_link_auto_open(9, 1), -1);
}

TEST_F(AccessorTest, NetServerIdAndTypeAreCheckedAndOnlyExistingKeysChange)
{
    // An id out of range and an unknown type are each refused with -1 and their own log line. The
    // misspelt names are matched as the code writes them.
    EXPECT_EQ(conf_set_neterver(5, 1, 1, 2101, "n", 8, "p", 8, "s", 8), -1);
    EXPECT_TRUE(log.contains("uServerId( 5 ) not in valid range"));
    EXPECT_EQ(conf_set_neterver(1, 1, 3, 2101, "n", 8, "p", 8, "s", 8), -1);
    EXPECT_TRUE(log.contains("uServerTYpe( 3 ) is invalid"));

    // DataSource is removed first. Because only existing keys change, "MNT" must not appear in the
    // entry afterwards.
    json_object_del(tree("ModuleList.dsm.NetServer[1]"), "DataSource");
    // The port keeps only its low 16 bits: 0x12345 becomes 0x2345, which is 9029.
    ASSERT_EQ(conf_set_neterver(1, 1, 1, 0x12345, "caster", 8, "pass", 8, "MNT", 8), 0);
    EXPECT_EQ(tree_text("ModuleList.dsm.NetServer[1]"),
              R"({"ServerId":1,"ServerType":"ntrip","AutoOpen":true,"Port":9029,)"
              R"("Account":{"Name":"caster","Password":"pass"}})");
    // The memory copy mirrors the entry: type 1 for ntrip, the truncated port and the name. Id 5
    // has no copy.
    const conf_netserver_mem *m = conf_netserver_mem_get(1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, 1u);
    EXPECT_EQ(m->port, 0x2345u);
    EXPECT_STREQ(m->name, "caster");
    EXPECT_EQ(conf_netserver_mem_get(5), nullptr);

    uint32_t on = 0, type = 0, port = 0;
    char n[16], p[16], s[16];
    // Entry 3 was never set, so it reads the factory values, port 9904 and type 2, and its memory
    // copy agrees.
    ASSERT_EQ(conf_get_neterver(3, &on, &type, &port, n, 16, p, 16, s, 16), 0);
    EXPECT_EQ(port, 9904u);
    EXPECT_EQ(type, 2u);
    EXPECT_EQ(conf_netserver_mem_get(3)->port, 9904u);
}

// The cloud defaults are deployment values of the factory file, not of the code.
TEST_F(AccessorTest, CloudDefaultsComeFromTheFactoryFile)
{
    // The factory file gets its own cloud values, and the configuration loses both cloud nodes, so
    // any value read below can only come from the factory file.
    json_t *factory = json_loads(factory_text().c_str(), 0, nullptr);
    edit_at(factory, "ModuleList.dsm.Cloud.Domain", json_string("cloud.factory.test"));
    edit_at(factory, "ModuleList.dsm.Cloud.Name", json_string("acct"));
    edit_at(factory, "ModuleList.dsm.CloudService.AntiTheftPasswd", json_string("factorypw"));
    edit_at(factory, "ModuleList.dsm.CloudService.Domain", json_string("svc.factory.test"));
    char *text = json_dumps(factory, CONF_DUMP_FLAGS);
    sb.write_file(kDefault, text);
    free(text);
    json_decref(factory);
    load([](json_t *root) {
        edit_at(root, "ModuleList.dsm.Cloud", nullptr);
        edit_at(root, "ModuleList.dsm.CloudService", nullptr);
    });

    conf_cloud_para c{};
    ASSERT_EQ(conf_get_cloud_para(&c), 0);
    EXPECT_STREQ(c.domain, "cloud.factory.test");
    EXPECT_STREQ(c.name, "acct");
    // Cloud is read from the factory file but not copied into the tree.
    EXPECT_EQ(tree("ModuleList.dsm.Cloud"), nullptr); // read, not created

    conf_cloud_service_para s{};
    ASSERT_EQ(conf_get_cloud_service_para(&s), 0);
    EXPECT_STREQ(s.domain, "svc.factory.test");
    EXPECT_EQ(s.port, 10000u);
    EXPECT_EQ(s.mode, 1u);
    EXPECT_EQ(s.mode_interval, 3u);
    EXPECT_EQ(s.auto_open, 1u);
    EXPECT_STREQ(s.anti_theft_passwd, "factorypw"); // no password file yet
    // Each of the three flags is 1, so their sum is 3.
    EXPECT_EQ(s.remote_control + s.upload_position + s.anti_theft_open, 3u);
    // Unlike Cloud, the CloudService getter does change the store. The flush returns 1 and the
    // saved file carries the factory password.
    ASSERT_EQ(conf_flush_if_dirty(), 1);
    EXPECT_EQ(file_text("ModuleList.dsm.CloudService.AntiTheftPasswd"), "\"factorypw\"");
}

TEST_F(AccessorTest, ShippedFactoryAntiTheftPasswordIsQuillmop)
{
    // No edits and no password file: the value read is the one in the shipped factory document.
    conf_cloud_service_para s{};
    ASSERT_EQ(conf_get_cloud_service_para(&s), 0);
    EXPECT_STREQ(s.anti_theft_passwd, "quillmop");
}

TEST_F(AccessorTest, CloudServiceSetterWritesThePasswordFile)
{
    conf_cloud_service_para s{};
    ASSERT_EQ(conf_get_cloud_service_para(&s), 0);
    std::strcpy(s.anti_theft_passwd, "n3wpass");
    s.remote_control = 0;
    s.port = 12000;
    // The setter splits its input: the password goes to cloud_passwd with mode 0600, and the other
    // fields go to the tree.
    ASSERT_EQ(conf_set_cloud_service_para(&s), 0);
    EXPECT_EQ(sb.read_file("/data/app/conf/cloud_passwd"), "n3wpass");
    struct stat st {
    };
    ASSERT_EQ(stat(sb.path("/data/app/conf/cloud_passwd").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(tree_text("ModuleList.dsm.CloudService.RemoteControl"), "false");

    // The getter takes the password from the file, not from the tree.
    sb.write_file("/data/app/conf/cloud_passwd", "fromfile\n");
    conf_cloud_service_para r{};
    ASSERT_EQ(conf_get_cloud_service_para(&r), 0);
    // The trailing newline in the file is dropped on reading.
    EXPECT_STREQ(r.anti_theft_passwd, "fromfile");
    EXPECT_EQ(r.port, 12000u);
    EXPECT_EQ(r.remote_control, 0u);

    std::string before = tree_text();
    // A password with a line break is refused with -1. Neither the password file nor the tree
    // changes.
    std::strcpy(s.anti_theft_passwd, "two\nlines");
    EXPECT_EQ(conf_set_cloud_service_para(&s), -1);
    EXPECT_EQ(sb.read_file("/data/app/conf/cloud_passwd"), "fromfile\n");
    EXPECT_EQ(tree_text(), before);
}

TEST_F(AccessorTest, SensorInfoReplacesTheNodeAndStatusIsTrueOnlyForOne)
{
    conf_ptu_info info{};
    std::strcpy(info.type, "WXT");
    std::strcpy(info.id, "0A");
    info.baud_rate = 19200;
    info.interval = 30;
    std::strcpy(info.dect_type, "TPH");
    ASSERT_EQ(conf_set_ptu_command("R0", 8), 0);
    // set_ptu_info replaces the whole Atmospherium node. The command set just before is lost, so
    // it reads back as "----", and with no status key the status getter returns -1.
    ASSERT_EQ(conf_set_ptu_info(&info), 0);
    EXPECT_EQ(tree_text("ModuleList.dsm.Atmospherium"),
              R"({"Type":"WXT","ID":"0A","BaudRate":19200,"Interval":30,"DectType":"TPH"})");
    uint32_t status = 9;
    EXPECT_EQ(conf_get_ptu_status(&status), -1);
    char cmd[16];
    ASSERT_EQ(conf_get_ptu_command(cmd, sizeof(cmd)), 0);
    EXPECT_STREQ(cmd, "----");
    // Status 2 reads back as 0: only 1 is kept as true.
    ASSERT_EQ(conf_set_ptu_status(2), 0);
    ASSERT_EQ(conf_get_ptu_status(&status), 0);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(conf_set_ptu_status(1), 0);
    ASSERT_EQ(conf_get_ptu_status(&status), 0);
    EXPECT_EQ(status, 1u);

    conf_ptu_info_domestic d{};
    std::strcpy(d.dect_type_h, "H");
    d.baud_rate = 4800;
    // The domestic node round-trips through its own setter and getter.
    ASSERT_EQ(conf_set_ptu_info_domestic(&d), 0);
    conf_ptu_info_domestic back{};
    ASSERT_EQ(conf_get_ptu_info_domestic(&back), 0);
    EXPECT_STREQ(back.dect_type_h, "H");
    EXPECT_EQ(back.baud_rate, 4800u);

    // Missing nodes read the defaults; status setters then fail.
    load([](json_t *root) {
        edit_at(root, "ModuleList.dsm.Atmospherium", nullptr);
        edit_at(root, "ModuleList.dsm.AtmosDomestic", nullptr);
    });
    conf_ptu_info r{};
    ASSERT_EQ(conf_get_ptu_info(&r), 0);
    EXPECT_STREQ(r.type, "----");
    EXPECT_EQ(r.baud_rate, 9600u);
    EXPECT_EQ(r.interval, 10u);
    ASSERT_EQ(conf_get_ptu_command_domestic(cmd, sizeof(cmd)), 0);
    EXPECT_STREQ(cmd, "----");
    EXPECT_EQ(conf_set_ptu_status(1), -1);
    EXPECT_EQ(conf_set_ptu_status_domestic(1), -1);
    // Reading defaults and the two failed status setters leave the store clean.
    EXPECT_EQ(conf_is_dirty(), 0);
}

TEST_F(AccessorTest, ProtocolResponseNodeIsCreatedAndEitherOutputMayBeNull)
{
    // The getter creates VtProtoResponse with both fields 0 and marks the store dirty. A null
    // output pointer is skipped, not written.
    load([](json_t *root) { edit_at(root, "ModuleList.dsm.VtProtoResponse", nullptr); });
    uint32_t boot = 5;
    ASSERT_EQ(conf_get_vt_protocal_response_para(nullptr, &boot), 0);
    EXPECT_EQ(boot, 0u);
    ASSERT_EQ(conf_flush_if_dirty(), 1);
    EXPECT_EQ(file_text("ModuleList.dsm.VtProtoResponse"), R"({"SeniorMode":0,"BootRecovery":0})");
    // Senior mode 1 is read back alone, with a null pointer in place of the boot-recovery output.
    ASSERT_EQ(conf_set_vt_protocal_response_para(1, 2), 0);
    uint32_t senior = 0;
    ASSERT_EQ(conf_get_vt_protocal_response_para(&senior, nullptr), 0);
    EXPECT_EQ(senior, 1u);
}
