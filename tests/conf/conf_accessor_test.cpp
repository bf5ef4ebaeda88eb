// Behaviour shared by the whole accessor family: created defaults reach the
// file at the next flush, a refused change leaves the tree (and the files
// beside it) as they were, and the store's messages for missing nodes.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "conf/conf_accessors.h"
#include "tests/conf/conf_accessor_fixture.h"

namespace
{
// Zero-initialised firewall parameters, used only by the "firewall part" case. That case passes
// part number 0, so the refusal there can come from the part number alone and the contents never
// matter.
fw_para g_dummy_fw{};
} // namespace

// A getter of a setting with a created default adds the factory node to the
// tree and marks the store dirty; the next flush writes it to the file.
TEST_F(AccessorTest, CreatedDefaultsReachTheFileAtTheNextFlush)
{
    // Each case pairs a dotted path with a getter for the setting stored there. The getter's
    // output goes into a local the lambda throws away, because only the return code and the effect
    // on the tree and file are checked.
    struct Case {
        const char *path;
        std::function<int()> get;
    } cases[] = {
        {"ModuleList.ui.Lcd_time",
         [] {
             uint32_t c;
             return conf_get_lcd_show_time(&c);
         }},
        {"ModuleList.mng.AccessType",
         [] {
             uint32_t c;
             return conf_get_usb_storage_access(&c);
         }},
        {"ModuleList.misc.Firewall",
         [] {
             fw_para p;
             return conf_get_firewall_para(&p, FW_PART_ANTI_ATTACK);
         }},
        {"ModuleList.misc.BuzzerControl",
         [] {
             conf_buzzer_control c;
             return conf_get_buzzer_control(&c);
         }},
        {"ModuleList.dsm.RTK",
         [] {
             uint32_t on;
             return conf_get_rtk_auto_open(&on);
         }},
        {"ModuleList.dsm.CloudService",
         [] {
             conf_cloud_service_para p;
             return conf_get_cloud_service_para(&p);
         }},
        {"ModuleList.dsm.VtProtoResponse", [] { return conf_get_vt_protocal_response_para(nullptr, nullptr); }},
        {"ModuleList.gnss.SignalTrack",
         [] {
             uint8_t f[20];
             return conf_get_signal_tracking_status(f);
         }},
    };
    // The unedited factory document, parsed once. It is the reference for what each created node
    // must contain, is owned here, and is released after the loop.
    json_t *factory = json_loads(factory_text().c_str(), 0, nullptr);
    ASSERT_NE(factory, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Every case reloads with only its own path deleted, so a node created by an earlier case
        // never carries over. The file check just below proves the node is absent on disk before
        // the getter runs.
        load([&](json_t *root) { edit_at(root, c.path, nullptr); });
        ASSERT_EQ(file_text(c.path), "<none>");
        // A return of 0 together with dirty == 1 is what tells a created default apart from a read
        // default, which leaves the store clean.
        ASSERT_EQ(c.get(), 0);
        EXPECT_EQ(conf_is_dirty(), 1);
        ASSERT_NE(walk(factory, c.path), nullptr);
        // The comparison is on compact JSON text, so the created node must match the factory node
        // in key order as well as in values.
        EXPECT_EQ(tree_text(c.path), dump(walk(factory, c.path)));
        // The flush returns 1 here because the getter dirtied the store. The file must then hold
        // exactly the text now in the tree.
        ASSERT_EQ(conf_flush_if_dirty(), 1);
        EXPECT_EQ(file_text(c.path), tree_text(c.path));
    }
    json_decref(factory);
    // The created default also comes back as a value. With the node deleted, the getter reports
    // code 1, and the flush writes "5s" to the file for it.
    load([](json_t *root) { edit_at(root, "ModuleList.ui.Lcd_time", nullptr); });
    uint32_t code = 0;
    ASSERT_EQ(conf_get_lcd_show_time(&code), 0);
    EXPECT_EQ(code, 1u);
    ASSERT_EQ(conf_flush_if_dirty(), 1);
    EXPECT_EQ(file_text("ModuleList.ui.Lcd_time"), "\"5s\"");
}

// Read defaults are returned without touching the tree.
TEST_F(AccessorTest, ReadDefaultsLeaveTheTreeAlone)
{
    // Three top-level settings are deleted and ModuleList.cgi is emptied, so every getter below
    // has to fall back to its read default.
    load([](json_t *root) {
        edit_at(root, "Language", nullptr);
        edit_at(root, "LogToConsole", nullptr);
        edit_at(root, "Userlog", nullptr);
        edit_at(root, "ModuleList.cgi", json_object());
    });
    // Snapshot of the whole tree as compact text. It is compared at the end to prove that none of
    // the getters added a node.
    std::string before = tree_text();
    uint32_t v = 0;
    ASSERT_EQ(conf_get_language(&v), 0);
    // Expected read defaults: language 2, console logging 1, and all 13 Userlog flags 1.
    EXPECT_EQ(v, 2u);
    ASSERT_EQ(conf_get_log_to_console(&v), 0);
    EXPECT_EQ(v, 1u);
    uint8_t flags[13] = {};
    ASSERT_EQ(conf_get_userlog_config(flags), 0);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 13), std::vector<uint8_t>(13, 1));
    uint32_t snr[3] = {};
    uint32_t sat[5] = {};
    ASSERT_EQ(conf_get_siganl_to_noise_ratio_enable(snr), 0);
    ASSERT_EQ(conf_get_satellite_type_enable(sat), 0);
    // The sums expect each of the three noise-ratio switches and each of the five satellite-type
    // switches to read 1 by default.
    EXPECT_EQ(snr[0] + snr[1] + snr[2], 3u);
    EXPECT_EQ(sat[0] + sat[1] + sat[2] + sat[3] + sat[4], 5u);
    EXPECT_EQ(tree_text(), before);
    // A clean store is the other half of the contract: read defaults neither add nodes nor mark
    // the store dirty.
    EXPECT_EQ(conf_is_dirty(), 0);
}

// Every refused change, the enumerated settings' codes outside their tables
// among them: -1 (1 for an unknown serial port), the tree as it was, the store
// clean and the companion files untouched.
TEST_F(AccessorTest, FailedSettersLeaveTheTreeUnchanged)
{
    // A valid access-point setup and auto-open are stored and flushed first. The companion files
    // snapshotted below then hold what valid setters wrote, and the store starts clean before the
    // refused calls.
    ASSERT_EQ(conf_set_wifi_ap_param("base", 4, 2, "12345678", 8), 0);
    ASSERT_EQ(conf_set_wifi_auto_open(1), 0);
    // ASSERT_GE accepts both 0 (nothing to write) and 1 (written), since only a clean store
    // afterwards matters here.
    ASSERT_GE(conf_flush_if_dirty(), 0);
    // Port filtering is switched on with protocol code 7 in entry 9. bad_protocol below does the
    // same with code 3 in entry 0, so both codes must be refused wherever they appear in the
    // table.
    fw_para bad_ports{};
    bad_ports.port_filter.mode = 1;
    bad_ports.port_filter.entries[9].protocol = 7;
    conf_cloud_service_para bad_cloud{};
    // The embedded carriage return must be refused. The check that no cloud_passwd file appears
    // shows that nothing was written beside the tree either.
    std::strcpy(bad_cloud.anti_theft_passwd, "a\rb");
    // The first member is 4, the value the "base mode 4" case expects the setter to refuse.
    conf_base_position bad_base{4, 1, 2, 3};
    fw_para bad_protocol{};
    bad_protocol.port_filter.mode = 1;
    bad_protocol.port_filter.entries[0].protocol = 3;
    // A code outside its setting's table, or a value the setting refuses.
    struct Case {
        const char *label;
        std::function<int()> set;
        // The expected return is -1 for every case except the unknown serial port, where the
        // setter returns 1.
        int rc;
    } cases[] = {
        {"log level 8", [] { return conf_set_log_level(8); }, -1},
        {"log level 3", [] { return conf_set_log_level(3); }, -1},
        {"language 0", [] { return conf_set_language(0); }, -1},
        {"language 8", [] { return conf_set_language(8); }, -1},
        {"lcd time 0", [] { return conf_set_lcd_show_time(0); }, -1},
        {"lcd time 6", [] { return conf_set_lcd_show_time(6); }, -1},
        {"radio protocol 10", [] { return conf_set_radio_protocol(10); }, -1},
        {"radio power 0", [] { return conf_set_radio_power(0); }, -1},
        {"radio power 6", [] { return conf_set_radio_power(6); }, -1},
        {"air baud 0", [] { return conf_set_radio_air_baud(0); }, -1},
        {"air baud 4", [] { return conf_set_radio_air_baud(4); }, -1},
        {"stepper 4", [] { return conf_set_radio_stepper(4); }, -1},
        {"stepper 0", [] { return conf_set_radio_stepper(0); }, -1},
        {"band mode 6", [] { return conf_set_3g_band_mode(6); }, -1},
        {"band mode 0", [] { return conf_set_3g_band_mode(0); }, -1},
        {"wifi mode 0", [] { return conf_set_wifi_mode(0); }, -1},
        {"wifi mode 3", [] { return conf_set_wifi_mode(3); }, -1},
        {"ap password type 3", [] { return conf_set_wifi_ap_param("x", 1, 3, "12345678", 8); }, -1},
        {"ap ssid line break", [] { return conf_set_wifi_ap_param("x\ny", 3, 2, "12345678", 8); }, -1},
        {"firewall part", [] { return conf_set_firewall_para(&g_dummy_fw, 0); }, -1},
        {"port protocol 7", [&] { return conf_set_firewall_para(&bad_ports, FW_PART_PORT_FILTER); }, -1},
        {"port protocol 3", [&] { return conf_set_firewall_para(&bad_protocol, FW_PART_PORT_FILTER); }, -1},
        {"com port", [] { return conf_set_com_baud(7, 9600); }, 1},
        {"tcp client", [] { return conf_set_tcp_client(9, 0, 0, 0); }, -1},
        {"rtk type 0", [] { return conf_set_rtk_type(0); }, -1},
        {"rtk type 7", [] { return conf_set_rtk_type(7); }, -1},
        {"link server type 9", [] { return conf_set_link_server_type(0, 9); }, -1},
        {"link server type 9, second link", [] { return conf_set_link_server_type(1, 9); }, -1},
        {"link id", [] { return conf_set_link_data_source(7, "x", 1); }, -1},
        {"link mode 0", [] { return conf_set_link_mode(0); }, -1},
        {"link mode 5", [] { return conf_set_link_mode(5); }, -1},
        {"net server id", [] { return conf_set_neterver(5, 1, 1, 1, "", 0, "", 0, "", 0); }, -1},
        {"net server type 0", [] { return conf_set_neterver(0, 1, 0, 1, "", 0, "", 0, "", 0); }, -1},
        {"net server type 3", [] { return conf_set_neterver(2, 0, 3, 9000, "n", 1, "p", 1, "s", 1); }, -1},
        {"cloud password", [&] { return conf_set_cloud_service_para(&bad_cloud); }, -1},
        {"base mode 4", [&] { return conf_set_base_position(&bad_base); }, -1},
        {"difference data 0", [] { return conf_set_difference_data_id(0); }, -1},
        {"difference data 11", [] { return conf_set_difference_data_id(11); }, -1},
        {"recent index", [] { return conf_del_recent_position_by_index(99); }, -1},
        {"usb access 3", [] { return conf_set_usb_storage_access(3); }, -1},
        {"invalid utf-8", [] { return conf_set_bluetooth_pin("\xff\xfe", 2); }, -1},
    };
    // The tree and both companion files are snapshotted after the flush. Any partial write by a
    // refused setter then shows up as a difference.
    std::string before = tree_text();
    std::string hostapd = sb.read_file("/etc/hostapd.conf");
    std::string wifi_auto = sb.read_file("/etc/init.d/wifi_auto.cfg");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.set(), c.rc);
        EXPECT_EQ(tree_text(), before);
        // The dirty check catches a setter that changes the tree and puts it back: the text
        // comparison alone would miss that.
        EXPECT_EQ(conf_is_dirty(), 0);
    }
    EXPECT_EQ(sb.read_file("/etc/hostapd.conf"), hostapd);
    EXPECT_EQ(sb.read_file("/etc/init.d/wifi_auto.cfg"), wifi_auto);
    EXPECT_FALSE(sb.exists("/data/app/conf/cloud_passwd"));
    // Three refusals must also log their specific messages: radio protocol 10, net server id 5 and
    // password type 3.
    EXPECT_TRUE(log.contains("Get uProtocol(10) not recognized"));
    EXPECT_TRUE(log.contains("uServerId( 5 ) not in valid range"));
    EXPECT_TRUE(log.contains("PasswordType( 3 ) not valid value"));
}

TEST_F(AccessorTest, MissingNodesAreLoggedWithTheModuleAndSectionNames)
{
    // The whole ui module and only the Radio section of misc are removed. This reaches both
    // message forms: a missing module, and a missing section inside a module.
    load([](json_t *root) {
        edit_at(root, "ModuleList.ui", nullptr);
        edit_at(root, "ModuleList.misc.Radio", nullptr);
    });
    uint32_t v = 0;
    // The getter and the setter both fail with -1 when the module is gone. The log must name the
    // calling function as well as the module.
    EXPECT_EQ(conf_get_lcd_show_time(&v), -1);
    EXPECT_EQ(conf_set_lcd_show_time(2), -1);
    EXPECT_TRUE(log.contains("conf_get_lcd_show_time"));
    EXPECT_TRUE(log.contains("Can't find ui node in configuration file!!!"));
    EXPECT_EQ(conf_get_radio_protocol(&v), -1);
    EXPECT_EQ(conf_set_radio_protocol(1), -1);
    EXPECT_TRUE(log.contains("Can't find Radio node in  misc node !!!"));
    // A null output pointer is refused with its own message, separate from a missing node.
    EXPECT_EQ(conf_get_radio_protocol(nullptr), -1);
    EXPECT_TRUE(log.contains("Parameter error: code is null"));

    // With the whole configuration freed there is no root left. Even top-level settings then fail,
    // with "Can't find configure object".
    conf_free_config();
    EXPECT_EQ(conf_get_language(&v), -1);
    EXPECT_EQ(conf_set_language(1), -1);
    // The cast only borrows v's storage as an int32_t. Just the -1 return is checked.
    EXPECT_EQ(conf_get_pdop_mask(reinterpret_cast<int32_t *>(&v)), -1);
    EXPECT_TRUE(log.contains("Can't find configure object"));
}

TEST_F(AccessorTest, TopLevelSettings)
{
    // Stored values of unexpected forms: the text "default" for LogLevel, "yes" for LogToConsole,
    // a JSON false flag, and an integer 0 flag.
    load([](json_t *root) {
        edit_at(root, "LogLevel", json_string("default"));
        edit_at(root, "LogToConsole", json_string("yes"));
        edit_at(root, "Userlog.sat_ready", json_false());
        edit_at(root, "Userlog.g3_status", json_integer(0));
    });
    uint32_t v = 0;
    ASSERT_EQ(conf_get_log_level(&v), 0);
    EXPECT_EQ(v, 4u);
    // The getter returns -1 for an unrecognised value but still writes 1 into v, which held 4 from
    // the call above.
    EXPECT_EQ(conf_get_log_to_console(&v), -1);
    EXPECT_EQ(v, 1u);
    EXPECT_TRUE(log.contains("LogToConsole value not valid"));
    uint8_t flags[13];
    ASSERT_EQ(conf_get_userlog_config(flags), 0);
    // Index 2 is sat_ready and index 12 is g3_status, in the key order shown in the expected text
    // below. The integer 0 in g3_status still reads as 1.
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[12], 1); // only false switches off

    // An unknown member is added directly to the live tree. The expected text after the setter
    // does not contain it, so the setter leaves Userlog with exactly the 13 known keys in fixed
    // order.
    json_object_set_new(tree("Userlog"), "extra", json_true());
    // Array index n maps to the n-th key of the expected text: index 0 is power_on and index 12 is
    // g3_status.
    const uint8_t set[13] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};
    ASSERT_EQ(conf_set_userlog_config(set), 0);
    EXPECT_EQ(tree_text("Userlog"), R"({"power_on":false,"ex_power":true,"sat_ready":false,)"
                                    R"("dsm_link_send_suc":true,"dsm_link_close":false,"record_switch":true,)"
                                    R"("ftp_push":false,"email_warn":true,"bt_stat":false,"wifi_stat":true,)"
                                    R"("gsensor_stat":false,"cors_status":true,"g3_status":false})");
}

TEST_F(AccessorTest, WebDisplaySettingsCreateTheirNodes)
{
    // ModuleList.cgi is emptied, so both display sections are missing and the setters must create
    // them.
    load([](json_t *root) { edit_at(root, "ModuleList.cgi", json_object()); });
    // The order is GPS, SBAS, GLONASS, BDS, GALLIEO, as the expected text shows. Reading back
    // through the getter must return the same five values.
    const uint32_t sat[5] = {1, 0, 1, 0, 0};
    ASSERT_EQ(conf_set_satellite_type_enable(sat), 0);
    EXPECT_EQ(tree_text("ModuleList.cgi.SatelliteTypes"),
              R"({"GPS":true,"SBAS":false,"GLONASS":true,"BDS":false,"GALLIEO":false})");
    uint32_t back[5];
    ASSERT_EQ(conf_get_satellite_type_enable(back), 0);
    EXPECT_EQ(std::vector<uint32_t>(back, back + 5), std::vector<uint32_t>(sat, sat + 5));
    // The three entries map to L1, L2 and L5 in that order.
    const uint32_t snr[3] = {0, 1, 0};
    ASSERT_EQ(conf_set_siganl_to_noise_ratio_enable(snr), 0);
    EXPECT_EQ(tree_text("ModuleList.cgi.SignalToNoiseRatio"), R"({"L1":false,"L2":true,"L5":false})");

    char show[8], rec[8];
    // The OEM pair has no default: the getter fails until the setter has stored both strings. The
    // lengths passed (8) exceed the strings, and the strings still come back whole.
    EXPECT_EQ(conf_get_oem_config_to_cgi(show, sizeof(show), rec, sizeof(rec)), -1);
    ASSERT_EQ(conf_set_oem_config_to_cgi("1", 8, "R-900", 8), 0);
    ASSERT_EQ(conf_get_oem_config_to_cgi(show, sizeof(show), rec, sizeof(rec)), 0);
    EXPECT_STREQ(show, "1");
    EXPECT_STREQ(rec, "R-900");
}
