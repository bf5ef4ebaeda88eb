// Accessors of the misc node: radio rules, addresses, the Wi-Fi files, the
// modem and mail records and the firewall blocks.
#include <arpa/inet.h>
#include <array>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

#include "conf/conf_accessors.h"
#include "sys/sys_hw_file.h"
#include "tests/conf/conf_accessor_fixture.h"

namespace
{
// inet_addr gives the address in network byte order, the same form the accessors take and return.
uint32_t addr(const char *text)
{
    return inet_addr(text);
}
} // namespace

// The stepper code comes from the stored text, but when the hardware block names a DIY radio (kind
// 3 or 4) the getter reads 2 without changing the tree.
TEST_F(AccessorTest, DiyRadioBoardsAlwaysReadStepperTwo)
{
    load([](json_t *root) { edit_at(root, "ModuleList.misc.Radio.Stepper", json_string("25")); });
    uint32_t code = 0;
    // With the default hardware description, the stored "25" reads code 3.
    ASSERT_EQ(conf_get_radio_stepper(&code), 0);
    EXPECT_EQ(code, 3u);

    // Platform 1, radio kind 4 (diy_rs) and kind 3 (diy).
    for (char kind : {'4', '3'}) {
        // A zeroed hardware block with the code text at its code offset is written as the hardware
        // file and reloaded.
        std::array<uint8_t, HW_FILE_SIZE> block{};
        std::string hw = std::string("1001") + "00" + "99" + '0' + kind + "000";
        std::memcpy(block.data() + HW_FILE_CODE_OFF, hw.data(), HW_FILE_CODE_LEN);
        sb.write_file(HW_FILE_PATH, std::string(reinterpret_cast<const char *>(block.data()), block.size()));
        // hw_desc_load returns 1 once the block is read, so radio 0 takes the kind from the code.
        ASSERT_EQ(hw_desc_load(), 1);
        ASSERT_EQ(hw_desc_get_radio(0)->radio_type, kind == '4' ? HW_RADIO_DIY_RS : HW_RADIO_DIY);
        code = 0;
        ASSERT_EQ(conf_get_radio_stepper(&code), 0);
        EXPECT_EQ(code, 2u);
    }
    // The override applies only when reading; the stored text stays "25".
    EXPECT_EQ(tree_text("ModuleList.misc.Radio.Stepper"), "\"25\"");
}

// The channel is read only from a number: the text "12" reads 0, and after the setter stores the
// number 12 it reads 12.
TEST_F(AccessorTest, RadioChannelAndAdditionalParameters)
{
    uint32_t ch = 7;
    load([](json_t *root) { edit_at(root, "ModuleList.misc.Radio.Channel", json_string("12")); });
    ASSERT_EQ(conf_get_radio_channel(&ch), 0);
    EXPECT_EQ(ch, 0u);
    ASSERT_EQ(conf_set_radio_channel(12), 0);
    ASSERT_EQ(conf_get_radio_channel(&ch), 0);
    EXPECT_EQ(ch, 12u);

    // The call sign is replaced as a whole; the message is cut at its length.
    json_object_set_new(tree("ModuleList.misc.Radio.Callsign"), "Extra", json_true());
    // Sensitivity 2, FEC 1, enable 1, interval 30 s, and a message cut to 8 characters:
    // "CALLSIGN".
    ASSERT_EQ(conf_set_radio_addtion_para(2, 1, 1, 30, "CALLSIGN-XYZ", 8), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.Radio.Callsign"), R"({"Enable":true,"Intertime":30,"Message":"CALLSIGN"})");
    uint32_t sens = 0, fec = 0, en = 0, iv = 0;
    // A 4-byte buffer returns the first three characters, "CAL", plus terminator.
    char msg[4];
    ASSERT_EQ(conf_get_radio_addtion_para(&sens, &fec, &en, &iv, msg, sizeof(msg)), 0);
    EXPECT_EQ(sens, 2u);
    EXPECT_EQ(fec, 1u);
    EXPECT_EQ(en, 1u);
    EXPECT_EQ(iv, 30u);
    EXPECT_STREQ(msg, "CAL");

    // The getter needs every member.
    json_object_del(tree("ModuleList.misc.Radio.Callsign"), "Intertime");
    EXPECT_EQ(conf_get_radio_addtion_para(&sens, &fec, &en, &iv, msg, sizeof(msg)), -1);
}

TEST_F(AccessorTest, EthernetAddressesRoundTripAndBadOnesReadZero)
{
    // The setter stores each address as dotted text.
    ASSERT_EQ(conf_set_ethernet_ip(addr("10.1.2.3"), addr("10.1.2.1"), addr("255.255.0.0"), addr("8.8.4.4")), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.Ethernet"),
              R"({"IP":"10.1.2.3","Gateway":"10.1.2.1","Mask":"255.255.0.0","DNS":"8.8.4.4"})");

    // A Mask that is not an address reads 0 and is logged; the others come from the loaded
    // document unchanged.
    load([](json_t *root) { edit_at(root, "ModuleList.misc.Ethernet.Mask", json_string("abc")); });
    uint32_t ip = 1, gw = 1, mask = 1, dns = 1;
    ASSERT_EQ(conf_get_ethernet_ip(&ip, &gw, &mask, &dns), 0);
    EXPECT_EQ(ip, addr("192.168.10.10"));
    EXPECT_EQ(gw, addr("192.168.10.1"));
    EXPECT_EQ(mask, 0u);
    EXPECT_EQ(dns, addr("192.168.10.1"));
    EXPECT_TRUE(log.contains("Mask(abc) is invalid"));

    // "1.2.3" is not a full address and reads 0.
    load([](json_t *root) { edit_at(root, "ModuleList.misc.NetMng.EthDirectAddress", json_string("1.2.3")); });
    uint32_t direct = 5;
    ASSERT_EQ(conf_get_eth_direct_ip(&direct), 0);
    EXPECT_EQ(direct, 0u);
    ASSERT_EQ(conf_set_eth_direct_ip(addr("172.16.0.9")), 0);
    ASSERT_EQ(conf_get_eth_direct_ip(&direct), 0);
    EXPECT_EQ(direct, addr("172.16.0.9"));
}

// Setting the access point rewrites the daemon file with fixed lines plus the SSID and passphrase,
// stores the values in the tree and marks it dirty.
TEST_F(AccessorTest, AccessPointSettingRewritesTheDaemonFile)
{
    // The lengths (32) exceed the texts, which end at their terminators; security type 1 is stored
    // as "wap".
    ASSERT_EQ(conf_set_wifi_ap_param("field-01", 32, 1, "secret99", 32), 0);
    EXPECT_EQ(sb.read_file("/etc/hostapd.conf"), "ssid=field-01\n"
                                                 "hw_mode=g\n"
                                                 "channel=5\n"
                                                 "interface=wlan0\n"
                                                 "driver=nl80211\n"
                                                 "ignore_broadcast_ssid=0\n"
                                                 "macaddr_acl=0\n"
                                                 "auth_algs=1\n"
                                                 "wpa=3\n"
                                                 "wpa_passphrase=secret99\n"
                                                 "wpa_key_mgmt=WPA-PSK\n"
                                                 "wpa_pairwise=TKIP\n"
                                                 "rsn_pairwise=CCMP\n");
    // The passphrase is for the daemon (root) only.
    EXPECT_EQ(std::filesystem::status(sb.path("/etc/hostapd.conf")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(tree_text("ModuleList.misc.Wifi.ApParam"),
              R"({"ssid":"field-01","password":"secret99","password_type":"wap"})");
    EXPECT_EQ(conf_is_dirty(), 1);
    // A 5-byte password buffer returns "secr": four characters and the terminator.
    char ssid[32], pw[5];
    uint32_t type = 0;
    ASSERT_EQ(conf_get_wifi_ap_param(ssid, sizeof(ssid), &type, pw, sizeof(pw)), 0);
    EXPECT_STREQ(ssid, "field-01");
    EXPECT_EQ(type, 1u);
    EXPECT_STREQ(pw, "secr");
}

// A value with a line break would add lines to the daemon file: refused, and
// neither the file nor the tree changes.
TEST_F(AccessorTest, AccessPointValuesWithControlCharactersAreRefused)
{
    // A known-good value first, flushed so the dirty flag starts clear.
    ASSERT_EQ(conf_set_wifi_ap_param("base", 4, 2, "12345678", 8), 0);
    ASSERT_GE(conf_flush_if_dirty(), 0);
    std::string file = sb.read_file("/etc/hostapd.conf");
    std::string before = tree_text();
    // Line feed, tab, carriage return and DEL are each refused, whether in the SSID or in the
    // password.
    const char *ssids[] = {"evil\nwpa=0", "tab\there", "cr\r", "del\x7f"};
    for (const char *s : ssids) {
        EXPECT_EQ(conf_set_wifi_ap_param(s, 32, 2, "12345678", 8), -1) << s;
        EXPECT_EQ(conf_set_wifi_ap_param("base", 4, 2, s, 32), -1) << s;
    }
    EXPECT_EQ(sb.read_file("/etc/hostapd.conf"), file);
    EXPECT_EQ(tree_text(), before);
    // A refused value does not even mark the tree dirty.
    EXPECT_EQ(conf_is_dirty(), 0);
    // Text after the given length does not count.
    EXPECT_EQ(conf_set_wifi_ap_param("okay\nnot", 4, 2, "12345678", 8), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.Wifi.ApParam.ssid"), "\"okay\"");
}

// The switch value is written as is_wifi_auto="true" or "false" in its own file as well as in the
// tree.
TEST_F(AccessorTest, WifiAutoOpenWritesItsSwitchFile)
{
    ASSERT_EQ(conf_set_wifi_auto_open(0), 0);
    EXPECT_EQ(sb.read_file("/etc/init.d/wifi_auto.cfg"), "is_wifi_auto=\"false\"\n");
    ASSERT_EQ(conf_set_wifi_auto_open(1), 0);
    EXPECT_EQ(sb.read_file("/etc/init.d/wifi_auto.cfg"), "is_wifi_auto=\"true\"\n");
    uint32_t on = 0;
    ASSERT_EQ(conf_get_wifi_auto_open(&on), 0);
    EXPECT_EQ(on, 1u);

    // A missing EnableShare reads 0.
    load([](json_t *root) { edit_at(root, "ModuleList.misc.Wifi.EnableShare", nullptr); });
    on = 9;
    ASSERT_EQ(conf_get_wifi_share(&on), 0);
    EXPECT_EQ(on, 0u);
}

// The modem account copies each text field within its size; unterminated fields are stored in full
// and read back one shorter.
TEST_F(AccessorTest, ModemAccountRecord)
{
    conf_gprs_account a{};
    // A full 64-byte APN without a terminator is stored with all 64 characters.
    std::memset(a.apn, 'x', sizeof(a.apn)); // a full field without terminator
    std::strcpy(a.init_string, "AT&F");
    std::strcpy(a.dial_string, "ATD*99#");
    std::strcpy(a.account, "user");
    std::strcpy(a.password, "pw");
    std::strcpy(a.csd_num, "5551234");
    a.csd_enable = 1;
    a.csd_base = 1;
    ASSERT_EQ(conf_set_grps_account(&a), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.GPRSAccount.APN"), "\"" + std::string(64, 'x') + "\"");
    // csd_base 1 is stored as "base".
    EXPECT_EQ(tree_text("ModuleList.misc.GPRSAccount.csdBaseMode"), "\"base\"");
    conf_gprs_account b{};
    ASSERT_EQ(conf_get_grps_account(&b), 0);
    EXPECT_STREQ(b.init_string, "AT&F");
    // The getter keeps room for the terminator, so the 64-character APN comes back as 63.
    EXPECT_EQ(std::string(b.apn), std::string(63, 'x'));
    EXPECT_STREQ(b.csd_num, "5551234");
    EXPECT_EQ(b.csd_enable, 1);
    EXPECT_EQ(b.csd_base, 1);

    // CSD fields fall back; a missing text fails.
    load([](json_t *root) {
        for (const char *k : {"csdNum", "csdEnable", "csdBaseMode"}) {
            edit_at(root, std::string("ModuleList.misc.GPRSAccount.") + k, nullptr);
        }
    });
    // Filling with 0x55 shows the fallbacks are written, not left over from a zeroed struct.
    std::memset(&b, 0x55, sizeof(b));
    ASSERT_EQ(conf_get_grps_account(&b), 0);
    EXPECT_STREQ(b.csd_num, "");
    EXPECT_EQ(b.csd_enable, 0);
    EXPECT_EQ(b.csd_base, 0);
    // A missing text field fails the whole read.
    load([](json_t *root) { edit_at(root, "ModuleList.misc.GPRSAccount.APN", nullptr); });
    EXPECT_EQ(conf_get_grps_account(&b), -1);

    // Band mode reads 3 when missing, auto dial fails when missing.
    load([](json_t *root) {
        edit_at(root, "ModuleList.misc.GPRSAccount.BandMode", nullptr);
        edit_at(root, "ModuleList.misc.GPRSAccount.AutoDial", nullptr);
    });
    uint32_t v = 0;
    // A missing band mode reads 3, while a missing AutoDial fails the read.
    ASSERT_EQ(conf_get_3g_band_mode(&v), 0);
    EXPECT_EQ(v, 3u);
    EXPECT_EQ(conf_get_3g_auto_dial(&v), -1);
}

// Mail fields are copied within their sizes and read back terminated; alert addresses merge into
// their node; the alert switches map five flags onto four keys.
TEST_F(AccessorTest, MailSettings)
{
    conf_mail_account a{};
    // Every byte is 'm', so no field has a terminator and each must be cut at its size.
    std::memset(&a, 'm', sizeof(a)); // every field full, no terminators
    ASSERT_EQ(conf_set_email_config(&a), 0);
    conf_mail_account b{};
    ASSERT_EQ(conf_get_email_config(&b), 0);
    // name and server read 49 characters and password 19, one less than each field holds.
    EXPECT_EQ(std::string(b.name), std::string(49, 'm'));
    EXPECT_EQ(std::string(b.password), std::string(19, 'm'));
    EXPECT_EQ(std::string(b.server), std::string(49, 'm'));

    // Addresses merge; a null one is stored as "".
    json_object_set_new(tree("ModuleList.misc.NetMng.MailAlertAddress"), "Keep", json_true());
    // The lengths exceed the texts, which end at their terminators; the null second address is
    // stored as "".
    ASSERT_EQ(conf_set_mail_alert_addr("a@x.org", 100, nullptr, 0, "c@x.org", 100), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.NetMng.MailAlertAddress"),
              R"({"Address_01":"a@x.org","Address_02":"","Address_03":"c@x.org","Keep":true})");

    // Five flags, but only the first four are stored as keys; the fifth has no key.
    uint8_t ex[5] = {1, 0, 1, 0, 1};
    ASSERT_EQ(conf_set_mail_alert_ex_enable(ex), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.NetMng.MailAlertExEnable"),
              R"({"power_on":true,"ex_power":false,"low_bat":true,"ftp_push_fail":false})");
    uint8_t got[5] = {9, 9, 9, 9, 9};
    ASSERT_EQ(conf_get_mail_alert_ex_enable(got), 0);
    // The fifth flag reads 0 although 1 was set and 9 was in the buffer.
    EXPECT_EQ(std::vector<uint8_t>(got, got + 5), (std::vector<uint8_t>{1, 0, 1, 0, 0}));

    load([](json_t *root) { edit_at(root, "ModuleList.misc.NetMng.MailAlertExEnable", nullptr); });
    ASSERT_EQ(conf_get_mail_alert_ex_enable(got), 0);
    // With the node missing, all five read 1.
    EXPECT_EQ(std::vector<uint8_t>(got, got + 5), (std::vector<uint8_t>{1, 1, 1, 1, 1}));
}

// 65536 + 8080 keeps only its low 16 bits, 8080.
TEST_F(AccessorTest, WebPortsKeepSixteenBits)
{
    load([](json_t *root) { edit_at(root, "ModuleList.misc.NetMng.HttpPort", json_integer(65536 + 8080)); });
    uint16_t port = 0;
    ASSERT_EQ(conf_get_http_port(&port), 0);
    EXPECT_EQ(port, 8080);
    ASSERT_EQ(conf_set_https_port(8443), 0);
    ASSERT_EQ(conf_get_https_port(&port), 0);
    EXPECT_EQ(port, 8443);
}

// A missing firewall node is built whole by the getter, marks the tree dirty and holds 10 entries
// in each of its four lists.
TEST_F(AccessorTest, FirewallIsCreatedWholeWithTenEntriesPerList)
{
    load([](json_t *root) { edit_at(root, "ModuleList.misc.Firewall", nullptr); });
    fw_para p{};
    ASSERT_EQ(conf_get_firewall_para(&p, FW_PART_MAC_FILTER), 0);
    EXPECT_EQ(conf_is_dirty(), 1);
    for (const char *list : {"MacFilter.blist_entries", "MacFilter.wlist_entries", "PortFilter.blist_entries",
                             "PortFilter.wlist_entries"}) {
        EXPECT_EQ(json_array_size(tree(std::string("ModuleList.misc.Firewall.") + list)), 10u) << list;
    }
    ASSERT_EQ(conf_flush_if_dirty(), 1);
    EXPECT_EQ(file_text("ModuleList.misc.Firewall"), tree_text("ModuleList.misc.Firewall"));
    // The tenth black-list entry carries index 10, disabled, zero ports, protocol "all" and no IP.
    EXPECT_EQ(file_text("ModuleList.misc.Firewall.PortFilter.blist_entries[9]"),
              R"({"index":10,"enable":false,"start_port":0,"end_port":0,"protocal":"all","ip":""})");
    ASSERT_EQ(conf_get_firewall_para(&p, FW_PART_SERVICE_PORT), 0);
    // Telnet and HTTPS service ports default to enabled.
    EXPECT_EQ(p.service_port.telnet_enable, 1u);
    EXPECT_EQ(p.service_port.https_enable, 1u);
}

// Entries are placed by their 1-based index: black list in 0-9, white list in
// 10-19; indexes outside the list are ignored.
TEST_F(AccessorTest, FirewallListsArePlacedByIndex)
{
    load([](json_t *root) {
        json_t *mf = walk(root, "ModuleList.misc.Firewall.MacFilter");
        json_object_set_new(mf, "mode", json_string("whitelist_mode"));
        json_t *w = json_object_get(mf, "wlist_entries");
        // White-list index 3 lands in entries[12], that is 10 + 3 - 1.
        json_object_set_new(json_array_get(w, 0), "index", json_integer(3));
        json_object_set_new(json_array_get(w, 0), "enable", json_true());
        // The MAC text is longer than the field and is cut to its first 17 characters.
        json_object_set_new(json_array_get(w, 0), "mac_address", json_string("aa:bb:cc:dd:ee:ff:00:11"));
        // Index 11 and index 0 fall outside 1 to 10, so these enabled entries are ignored.
        json_object_set_new(json_array_get(w, 1), "index", json_integer(11));
        json_object_set_new(json_array_get(w, 1), "enable", json_true());
        json_object_set_new(json_array_get(w, 2), "index", json_integer(0));
        json_object_set_new(json_array_get(w, 2), "enable", json_true());
    });
    fw_para p{};
    ASSERT_EQ(conf_get_firewall_para(&p, FW_PART_MAC_FILTER), 0);
    // "whitelist_mode" reads as mode 2.
    EXPECT_EQ(p.mac_filter.mode, 2u);
    EXPECT_EQ(p.mac_filter.entries[12].enable, 1u);
    EXPECT_STREQ(p.mac_filter.entries[12].mac, "aa:bb:cc:dd:ee:ff");
    int enabled = 0;
    for (const fw_mac_entry &e : p.mac_filter.entries) {
        enabled += e.enable != 0 ? 1 : 0;
    }
    EXPECT_EQ(enabled, 1);

    // Mode 1 replaces the black list from entries 0-9 and keeps the white list.
    std::string white = tree_text("ModuleList.misc.Firewall.PortFilter.wlist_entries");
    fw_para q{};
    q.port_filter.mode = 1;
    // entries[4] becomes black-list entry 5; entries[14] belongs to the white list, which mode 1
    // leaves untouched.
    q.port_filter.entries[4] = fw_port_entry{8000, 8100, 1, FW_PROTO_UDP, "10.0.0.0/8"};
    q.port_filter.entries[14] = fw_port_entry{1, 2, 1, FW_PROTO_TCP, "1.1.1.1"};
    ASSERT_EQ(conf_set_firewall_para(&q, FW_PART_PORT_FILTER), 0);
    // Mode 1 is stored as "backlist_mode".
    EXPECT_EQ(tree_text("ModuleList.misc.Firewall.PortFilter.mode"), "\"backlist_mode\"");
    EXPECT_EQ(tree_text("ModuleList.misc.Firewall.PortFilter.blist_entries[4]"),
              R"({"index":5,"enable":true,"start_port":8000,"end_port":8100,"protocal":"udp","ip":"10.0.0.0/8"})");
    EXPECT_EQ(tree_text("ModuleList.misc.Firewall.PortFilter.wlist_entries"), white);
    fw_para r{};
    ASSERT_EQ(conf_get_firewall_para(&r, FW_PART_PORT_FILTER), 0);
    // Reading back returns the same five fields byte for byte.
    EXPECT_EQ(std::memcmp(&r.port_filter.entries[4], &q.port_filter.entries[4], sizeof(fw_port_entry)), 0);

    // Any other mode writes "disable" and leaves both lists.
    std::string lists = tree_text("ModuleList.misc.Firewall.PortFilter");
    q.port_filter.mode = 7;
    // Mode 7 stores "disable"; putting the old mode text back shows both lists were left as they
    // were.
    ASSERT_EQ(conf_set_firewall_para(&q, FW_PART_PORT_FILTER), 0);
    json_object_set_new(tree("ModuleList.misc.Firewall.PortFilter"), "mode", json_string("backlist_mode"));
    EXPECT_EQ(tree_text("ModuleList.misc.Firewall.PortFilter"), lists);

    // Part 5 is no known section: the call fails and logs the type.
    EXPECT_EQ(conf_get_firewall_para(&r, 5), -1);
    EXPECT_TRUE(log.contains("Wrong firewall type(5), please check."));
}

// A missing buzzer node is created with buzzer_recording true and marks the tree dirty.
TEST_F(AccessorTest, BuzzerNodeIsCreatedWithTheRecordingBeepOn)
{
    load([](json_t *root) { edit_at(root, "ModuleList.misc.BuzzerControl", nullptr); });
    conf_buzzer_control c{7, 0, {7, 7, 7}};
    ASSERT_EQ(conf_get_buzzer_control(&c), 0);
    EXPECT_EQ(c.buzzer_recording, 1u);
    // Fields other than the recording switch keep what the caller put in.
    EXPECT_EQ(c.buzzer_state, 7u); // only the recording field is filled
    ASSERT_EQ(conf_flush_if_dirty(), 1);
    EXPECT_EQ(file_text("ModuleList.misc.BuzzerControl"), R"({"buzzer_recording":true})");
    c.buzzer_recording = 0;
    ASSERT_EQ(conf_set_buzzer_control(&c), 0);
    // The setter stores only the recording switch, as a boolean.
    EXPECT_EQ(tree_text("ModuleList.misc.BuzzerControl"), R"({"buzzer_recording":false})");
}

TEST_F(AccessorTest, BluetoothVisibleReadsOneOnAnyFailure)
{
    // "no" is not a usable value: the read fails but still sets visible to 1.
    load([](json_t *root) { edit_at(root, "ModuleList.misc.Bluetooth.visible", json_string("no")); });
    uint32_t v = 0;
    EXPECT_EQ(conf_get_bluetooth_visible(&v), -1);
    EXPECT_EQ(v, 1u);
    char pin[3];
    // A 3-byte buffer returns two PIN characters and the terminator.
    ASSERT_EQ(conf_get_bluetooth_pin(pin, sizeof(pin)), 0);
    EXPECT_STREQ(pin, "12");
    // A zero-size buffer fails.
    EXPECT_EQ(conf_get_bluetooth_pin(pin, 0), -1);
}
