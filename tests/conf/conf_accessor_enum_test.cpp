// Every enumerated setting through its setter and getter, as one table: each
// code of the setting is stored as the text its rule names (a JSON value as
// the file holds it) and read back as the same code. Codes outside a table
// are refused in AccessorTest.FailedSettersLeaveTheTreeUnchanged.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

#include "conf/conf_accessors.h"
#include "tests/conf/conf_accessor_fixture.h"

namespace
{
using Values = std::vector<std::pair<uint32_t, const char *>>; // code, stored JSON

// One row of the table: a label for failure traces, the tree path the value lands in, and each
// code paired with the exact JSON text expected at that path after setting it. The set and get
// members wrap each accessor so that every row has the same shape. Rows whose accessors take extra
// arguments get lambdas that pass fixed values and ignore the other outputs.
struct EnumRow {
    const char *label;
    const char *path; // where the value is stored
    Values values;
    // Takes one code and returns the accessor's status; the test treats 0 as success.
    std::function<int(uint32_t)> set;
    // Writes the code read from the tree through the pointer and returns the accessor's status.
    std::function<int(uint32_t *)> get;
};

// Firewall parameters shared by the firewall rows. Each setter fills one field of this struct
// before storing the part it names, and each getter reads that part back into the same struct. The
// round-trip test resets it at the start of every row.
fw_para g_fw{};

// Builds a fresh table on each call, so nothing in the rows outlives one test.
std::vector<EnumRow> rows()
{
    return {
        {"log level",
         "LogLevel",
         {{4, R"("debug")"}, {5, R"("info")"}, {6, R"("warn")"}, {7, R"("error")"}},
         conf_set_log_level,
         conf_get_log_level},
        {"language",
         "Language",
         {{1, R"("zh-cn")"},
          {2, R"("en-us")"},
          {3, R"("ru-ru")"},
          {4, R"("tr-tr")"},
          {5, R"("es-es")"},
          {6, R"("ne-du")"},
          {7, R"("fr-fr")"}},
         conf_set_language,
         conf_get_language},
        {"lcd time",
         "ModuleList.ui.Lcd_time",
         {{1, R"("5s")"}, {2, R"("10s")"}, {3, R"("30s")"}, {4, R"("1min")"}, {5, R"("permanent")"}},
         conf_set_lcd_show_time,
         conf_get_lcd_show_time},
        {"band mode",
         "ModuleList.misc.GPRSAccount.BandMode",
         {{1, R"("2g_only")"},
          {2, R"("3g_only")"},
          {3, R"("2g_3g_auto")"},
          {4, R"("4g_only")"},
          {5, R"("2g_3g_4g_auto")"}},
         conf_set_3g_band_mode,
         conf_get_3g_band_mode},
        {"csd base mode",
         "ModuleList.misc.GPRSAccount.csdBaseMode",
         {{0, R"("rover")"}, {1, R"("base")"}},
         [](uint32_t c) {
             // Read-modify-write: the account is fetched first so that setting csd_base keeps the
             // other account fields. The fetch's return value is not checked here.
             conf_gprs_account a{};
             conf_get_grps_account(&a);
             a.csd_base = static_cast<uint8_t>(c);
             return conf_set_grps_account(&a);
         },
         [](uint32_t *c) {
             conf_gprs_account a{};
             // The status is kept so it can be returned after csd_base is copied out. A failed
             // read still writes the zero-initialised field.
             int rc = conf_get_grps_account(&a);
             *c = a.csd_base;
             return rc;
         }},
        {"radio power",
         "ModuleList.misc.Radio.Power",
         {{1, R"("OP1")"}, {2, R"("OP2")"}, {3, R"("OP5")"}, {4, R"("1")"}, {5, R"("2")"}},
         conf_set_radio_power,
         conf_get_radio_power},
        {"air baud",
         "ModuleList.misc.Radio.AirBaud",
         {{1, "4800"}, {2, "9600"}, {3, "19200"}},
         conf_set_radio_air_baud,
         conf_get_radio_air_baud},
        {"stepper",
         "ModuleList.misc.Radio.Stepper",
         {{1, R"("configbal")"}, {2, R"("12p5")"}, {3, R"("25")"}},
         conf_set_radio_stepper,
         conf_get_radio_stepper},
        {"protocol",
         "ModuleList.misc.Radio.Protocol",
         {{1, R"("velta")"},
          {2, R"("direct")"},
          {3, R"("tt450")"},
          {4, R"("satel_3as")"},
          {5, R"("pcc_4fsk")"},
          {6, R"("pcc_gmsk")"},
          {7, R"("gmsk")"},
          {8, R"("trimmark3")"},
          {9, R"("south")"}},
         conf_set_radio_protocol,
         conf_get_radio_protocol},
        {"sensitivity",
         "ModuleList.misc.Radio.Sensitivity",
         {{1, R"("low")"}, {2, R"("mid")"}, {3, R"("high")"}},
         conf_set_radio_sensitivity,
         [](uint32_t *c) {
             // Sensitivity has no getter of its own and is read through the additional-parameter
             // getter. The FEC, enable and interval outputs and the 64-byte message are thrown
             // away.
             uint32_t fec, en, iv;
             char msg[64];
             return conf_get_radio_addtion_para(c, &fec, &en, &iv, msg, sizeof(msg));
         }},
        {"wifi mode",
         "ModuleList.misc.Wifi.Mode",
         {{1, R"("ap")"}, {2, R"("client")"}},
         conf_set_wifi_mode,
         conf_get_wifi_mode},
        {"wifi password type",
         "ModuleList.misc.Wifi.ApParam.password_type",
         {{1, R"("wap")"}, {2, R"("wap2")"}},
         [](uint32_t c) { return conf_set_wifi_ap_param("ssid", 4, c, "password", 8); },
         [](uint32_t *c) {
             // Only the password type is checked. The SSID and password land in 32-byte buffers
             // that are never examined, and the setter always passes "ssid" (length 4) and
             // "password" (length 8).
             char ssid[32], pw[32];
             return conf_get_wifi_ap_param(ssid, sizeof(ssid), c, pw, sizeof(pw));
         }},
        {"firewall level",
         "ModuleList.misc.Firewall.AntiAttack.firewall_level",
         {{0, R"("low")"}, {1, R"("high")"}},
         [](uint32_t c) {
             // Only firewall_level is changed, and only the anti-attack part is stored.
             g_fw.anti_attack.firewall_level = c;
             return conf_set_firewall_para(&g_fw, FW_PART_ANTI_ATTACK);
         },
         [](uint32_t *c) {
             int rc = conf_get_firewall_para(&g_fw, FW_PART_ANTI_ATTACK);
             *c = g_fw.anti_attack.firewall_level;
             return rc;
         }},
        {"mac filter mode",
         "ModuleList.misc.Firewall.MacFilter.mode",
         {{0, R"("disable")"}, {1, R"("backlist_mode")"}, {2, R"("whitelist_mode")"}},
         [](uint32_t c) {
             g_fw.mac_filter.mode = c;
             return conf_set_firewall_para(&g_fw, FW_PART_MAC_FILTER);
         },
         [](uint32_t *c) {
             int rc = conf_get_firewall_para(&g_fw, FW_PART_MAC_FILTER);
             *c = g_fw.mac_filter.mode;
             return rc;
         }},
        {"port filter protocol",
         "ModuleList.misc.Firewall.PortFilter.blist_entries[0].protocal",
         {{0, R"("tcp")"}, {1, R"("udp")"}, {2, R"("all")"}},
         [](uint32_t c) {
             // Mode is forced to 1 before each write. The expected path shows that, with mode 1,
             // entry 0 is stored under blist_entries[0] with the key spelled "protocal".
             g_fw.port_filter.mode = 1;
             g_fw.port_filter.entries[0].protocol = c;
             return conf_set_firewall_para(&g_fw, FW_PART_PORT_FILTER);
         },
         [](uint32_t *c) {
             int rc = conf_get_firewall_para(&g_fw, FW_PART_PORT_FILTER);
             *c = g_fw.port_filter.entries[0].protocol;
             return rc;
         }},
        {"link mode",
         "ModuleList.dsm.LinkMode",
         {{1, R"("radio")"}, {2, R"("gsm")"}, {3, R"("net")"}, {4, R"("external")"}},
         conf_set_link_mode,
         conf_get_link_mode},
        // Stored as TypeIndex = code - 1.
        {"rtk type",
         "ModuleList.dsm.RTK.TypeIndex",
         {{1, "0"}, {2, "1"}, {3, "2"}, {4, "3"}, {5, "4"}, {6, "5"}},
         conf_set_rtk_type,
         conf_get_rtk_type},
        {"link server type",
         "ModuleList.dsm.Link[1].ServerType",
         {{1, R"("cors-server")"},
          {2, R"("cors-caster")"},
          {3, R"("apis-rover")"},
          {4, R"("apis-base")"},
          {5, R"("tcp")"},
          {6, R"("udp")"},
          {7, R"("ntrip-server")"},
          {8, R"("ntrip2-server")"}},
         [](uint32_t c) { return conf_set_link_server_type(1, c); },
         [](uint32_t *c) { return conf_get_link_server_type(1, c); }},
        {"net server type",
         "ModuleList.dsm.NetServer[2].ServerType",
         {{1, R"("ntrip")"}, {2, R"("tcp")"}},
         [](uint32_t c) { return conf_set_neterver(2, 0, c, 9000, "n", 1, "p", 1, "s", 1); },
         [](uint32_t *c) {
             // Net server slot 2 is used throughout. The setter passes 0 as the second argument
             // and port 9000, with one-character strings whose lengths are 1. The getter's other
             // outputs are discarded.
             uint32_t on, port;
             char n[16], p[16], s[16];
             return conf_get_neterver(2, &on, c, &port, n, sizeof(n), p, sizeof(p), s, sizeof(s));
         }},
        {"base mode",
         "ModuleList.gnss.BasePosition.BaseMode",
         {{1, R"("none")"}, {2, R"("auto")"}, {3, R"("manual")"}},
         [](uint32_t c) {
             // The mode code goes first in the aggregate, followed by fixed coordinates 1.0, 2.0
             // and 3.0. The getter compares only base_mode.
             conf_base_position p{c, 1.0, 2.0, 3.0};
             return conf_set_base_position(&p);
         },
         [](uint32_t *c) {
             conf_base_position p{};
             int rc = conf_get_base_position(&p);
             *c = p.base_mode;
             return rc;
         }},
        {"difference data",
         "ModuleList.gnss.DifferenceData",
         {{1, R"("")"},
          {2, R"("cmr")"},
          {3, R"("cmr2")"},
          {4, R"("scmr")"},
          {5, R"("rtcm")"},
          {6, R"("rtcmv3")"},
          {7, R"("rtcmv3.2")"},
          {8, R"("rtd")"},
          {9, R"("rtca")"},
          {10, R"("novatelx")"}},
         conf_set_difference_data_id,
         conf_get_difference_data_id},
        {"work mode",
         "ModuleList.gnss.NewWorkMode.work_mode",
         {{1, R"("ROVER_CORS")"},
          {2, R"("ROVER_GSM")"},
          {3, R"("ROVER_APIS")"},
          {4, R"("ROVER_PDA")"},
          {5, R"("ROVER_BUILTIN_RADIO")"},
          {6, R"("BASE_GSM")"},
          {7, R"("BASE_APIS")"},
          {8, R"("BASE_EXTERNAL_RADIO")"},
          {9, R"("BASE_BUILTIN_RADIO")"},
          {10, R"("BASE_COMBINATION")"},
          {11, R"("OTHER")"}},
         [](uint32_t c) { return conf_set_new_work_mode(1, 2, c); },
         [](uint32_t *c) {
             // The setter always stores datalinks 1 and 2. Here the read-back datalinks h and s
             // are ignored, and only the work-mode code is compared.
             uint32_t h, s;
             return conf_get_new_work_mode(&h, &s, c);
         }},
        {"usb access",
         "ModuleList.mng.AccessType",
         {{1, R"("usb_net")"}, {2, R"("storage")"}},
         conf_set_usb_storage_access,
         conf_get_usb_storage_access},
    };
}
} // namespace

// Walks every row and every code in order, so each code overwrites the value the previous code
// left at the same path.
TEST_F(AccessorTest, EveryEnumerationRoundTripsThroughItsAccessors)
{
    for (const EnumRow &r : rows()) {
        // Tags every failure with the row label, and the nested trace below adds the code.
        SCOPED_TRACE(r.label);
        // Clears the firewall struct so that fields set by earlier rows are not stored again with
        // the next firewall part.
        g_fw = fw_para{};
        for (const auto &[code, stored] : r.values) {
            SCOPED_TRACE(code);
            // ASSERT ends the test on the first setter failure, since the later checks for that
            // code would be meaningless.
            ASSERT_EQ(r.set(code), 0);
            // This is a textual comparison of the stored JSON. Air baud 9600 must appear as a bare
            // number, not a quoted string. RTK type code 3 must appear as 2, because TypeIndex is
            // the code minus 1.
            EXPECT_EQ(tree_text(r.path), stored);
            // 0xEEEE is not a code in any table, so a getter that reports success without writing
            // fails the comparison.
            uint32_t got = 0xEEEE;
            ASSERT_EQ(r.get(&got), 0);
            EXPECT_EQ(got, code);
        }
    }
}

// Setters that map codes outside their table: the sensitivity to "high", the
// work mode to "OTHER"; the USB role refuses 0 and changes nothing.
TEST_F(AccessorTest, CodesOutsideTheTableMapWhereTheSettingSaysSo)
{
    // Code 7 is above the table's highest code of 3, yet the setter succeeds and stores "high".
    ASSERT_EQ(conf_set_radio_sensitivity(7), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.Radio.Sensitivity"), "\"high\"");
    // Code 42 maps to "OTHER". The whole object is compared, which also fixes the key order and
    // shows that the datalinks 3 and 4 are stored beside the mode.
    ASSERT_EQ(conf_set_new_work_mode(3, 4, 42), 0);
    EXPECT_EQ(tree_text("ModuleList.gnss.NewWorkMode"), R"({"work_mode":"OTHER","h_datalink":3,"s_datalink":4})");
    ASSERT_EQ(conf_set_usb_storage_access(2), 0);
    // The flush clears the dirty flag, so the check at the end can only see dirtiness caused by
    // the refused call.
    ASSERT_GE(conf_flush_if_dirty(), 0);
    // Code 0 is refused with -1. The stored "storage" stays, and the tree is not marked dirty.
    EXPECT_EQ(conf_set_usb_storage_access(0), -1);
    EXPECT_EQ(tree_text("ModuleList.mng.AccessType"), "\"storage\"");
    EXPECT_EQ(conf_is_dirty(), 0);
}

// Stored texts outside a table: the getter fails and leaves the table's
// fallback, or reads the code the setting defines for "anything else".
TEST_F(AccessorTest, UnknownStoredTextsReadTheirFallback)
{
    // The tree is loaded with strings that match no table entry before any getter runs.
    load([](json_t *root) {
        edit_at(root, "Language", json_string("xx-yy"));
        edit_at(root, "ModuleList.ui.Lcd_time", json_string("2h"));
        edit_at(root, "ModuleList.misc.Radio.Power", json_string("OP9"));
        edit_at(root, "ModuleList.misc.Radio.Protocol", json_string("morse"));
        edit_at(root, "ModuleList.misc.Radio.Stepper", json_string("50"));
        edit_at(root, "ModuleList.gnss.DifferenceData", json_string("ubx"));
        edit_at(root, "ModuleList.gnss.NewWorkMode.work_mode", json_string("ROVER_MOON"));
        edit_at(root, "LogLevel", json_string("verbose"));
    });
    // Each case gives a getter, the status it must return, and the code it must leave even when it
    // fails.
    struct Case {
        const char *label;
        std::function<int(uint32_t *)> get;
        int rc;
        uint32_t code;
    } cases[] = {
        {"language", conf_get_language, -1, 2},
        {"lcd time", conf_get_lcd_show_time, -1, 1},
        {"radio power", conf_get_radio_power, -1, 1},
        {"protocol", conf_get_radio_protocol, -1, 0},
        {"stepper", conf_get_radio_stepper, -1, 0},
        {"difference data", conf_get_difference_data_id, 0, 1},
        {"work mode",
         [](uint32_t *c) {
             uint32_t h, s;
             return conf_get_new_work_mode(&h, &s, c);
         },
         0, 11},
    };
    // Failing getters still overwrite the sentinel with a fallback. Language leaves 2, lcd time
    // and radio power leave 1, and protocol and stepper leave 0. Difference data succeeds with 1,
    // the code whose stored text is the empty string. The unknown work mode succeeds as 11, which
    // is "OTHER".
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The sentinel is reset for each case, so every case shows what its own getter wrote.
        uint32_t code = 0xEEEE;
        EXPECT_EQ(c.get(&code), c.rc);
        EXPECT_EQ(code, c.code);
    }
    // For the log level only the failure status and the logged message are checked, not the code
    // left behind.
    uint32_t level = 0xEEEE;
    EXPECT_EQ(conf_get_log_level(&level), -1);
    // The log captured by the fixture must name the setting and the rejected text. The protocol
    // failure logs the raw stored string.
    EXPECT_TRUE(log.contains("LogLevel: \"verbose\" not recognized"));
    EXPECT_TRUE(log.contains("Get protocol from Radio configure failure: morse"));
}
