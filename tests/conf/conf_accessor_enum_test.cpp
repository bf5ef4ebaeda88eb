// Every enumerated setting through its setter and getter, as one table: each
// code of the schema's table is stored as the table's name and read back as
// the same code; a code outside the table is refused and changes nothing.
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "conf/conf_accessors.h"
#include "conf/conf_schema.h"
#include "tests/conf/conf_accessor_fixture.h"

namespace
{
enum Stored {
    NAME,       // the string of the code
    INT_VALUE,  // the integer of an integer enumeration (AirBaud)
    CODE_MINUS, // the integer code - 1 (RTK TypeIndex)
};

struct EnumRow {
    const char *label;
    const conf_enum *table;         // string tables
    const conf_int_enum *int_table; // or the integer one
    const char *path;               // where the value is stored
    Stored stored;
    std::function<int(uint32_t)> set;
    std::function<int(uint32_t *)> get;
    uint32_t refused; // a code the setter refuses, or 0xFFFFFFFF when every code is accepted
};

const uint32_t kAll = 0xFFFFFFFF;

fw_para g_fw{};

std::vector<EnumRow> rows()
{
    return {
        {"log level", &conf_enum_log_level, nullptr, "LogLevel", NAME, conf_set_log_level, conf_get_log_level, 3},
        {"language", &conf_enum_language, nullptr, "Language", NAME, conf_set_language, conf_get_language, 8},
        {"lcd time", &conf_enum_lcd_time, nullptr, "ModuleList.ui.Lcd_time", NAME, conf_set_lcd_show_time,
         conf_get_lcd_show_time, 6},
        {"band mode", &conf_enum_band_mode, nullptr, "ModuleList.misc.GPRSAccount.BandMode", NAME,
         conf_set_3g_band_mode, conf_get_3g_band_mode, 0},
        {"csd base mode", &conf_enum_csd_base_mode, nullptr, "ModuleList.misc.GPRSAccount.csdBaseMode", NAME,
         [](uint32_t c) {
             conf_gprs_account a{};
             conf_get_grps_account(&a);
             a.csd_base = static_cast<uint8_t>(c);
             return conf_set_grps_account(&a);
         },
         [](uint32_t *c) {
             conf_gprs_account a{};
             int rc = conf_get_grps_account(&a);
             *c = a.csd_base;
             return rc;
         },
         kAll},
        {"radio power", &conf_enum_radio_power, nullptr, "ModuleList.misc.Radio.Power", NAME, conf_set_radio_power,
         conf_get_radio_power, 6},
        {"air baud", nullptr, &conf_enum_radio_air_baud, "ModuleList.misc.Radio.AirBaud", INT_VALUE,
         conf_set_radio_air_baud, conf_get_radio_air_baud, 4},
        {"stepper", &conf_enum_radio_stepper, nullptr, "ModuleList.misc.Radio.Stepper", NAME, conf_set_radio_stepper,
         conf_get_radio_stepper, 0},
        {"protocol", &conf_enum_radio_protocol, nullptr, "ModuleList.misc.Radio.Protocol", NAME,
         conf_set_radio_protocol, conf_get_radio_protocol, 10},
        {"sensitivity", &conf_enum_radio_sensitivity, nullptr, "ModuleList.misc.Radio.Sensitivity", NAME,
         conf_set_radio_sensitivity,
         [](uint32_t *c) {
             uint32_t fec, en, iv;
             char msg[64];
             return conf_get_radio_addtion_para(c, &fec, &en, &iv, msg, sizeof(msg));
         },
         kAll},
        {"wifi mode", &conf_enum_wifi_mode, nullptr, "ModuleList.misc.Wifi.Mode", NAME, conf_set_wifi_mode,
         conf_get_wifi_mode, 3},
        {"wifi password type", &conf_enum_wifi_password_type, nullptr, "ModuleList.misc.Wifi.ApParam.password_type",
         NAME, [](uint32_t c) { return conf_set_wifi_ap_param("ssid", 4, c, "password", 8); },
         [](uint32_t *c) {
             char ssid[32], pw[32];
             return conf_get_wifi_ap_param(ssid, sizeof(ssid), c, pw, sizeof(pw));
         },
         3},
        {"firewall level", &conf_enum_firewall_level, nullptr, "ModuleList.misc.Firewall.AntiAttack.firewall_level",
         NAME,
         [](uint32_t c) {
             g_fw.anti_attack.firewall_level = c;
             return conf_set_firewall_para(&g_fw, FW_PART_ANTI_ATTACK);
         },
         [](uint32_t *c) {
             int rc = conf_get_firewall_para(&g_fw, FW_PART_ANTI_ATTACK);
             *c = g_fw.anti_attack.firewall_level;
             return rc;
         },
         kAll},
        {"mac filter mode", &conf_enum_filter_mode, nullptr, "ModuleList.misc.Firewall.MacFilter.mode", NAME,
         [](uint32_t c) {
             g_fw.mac_filter.mode = c;
             return conf_set_firewall_para(&g_fw, FW_PART_MAC_FILTER);
         },
         [](uint32_t *c) {
             int rc = conf_get_firewall_para(&g_fw, FW_PART_MAC_FILTER);
             *c = g_fw.mac_filter.mode;
             return rc;
         },
         kAll},
        {"port filter protocol", &conf_enum_fw_protocol, nullptr,
         "ModuleList.misc.Firewall.PortFilter.blist_entries[0].protocal", NAME,
         [](uint32_t c) {
             g_fw.port_filter.mode = 1;
             g_fw.port_filter.entries[0].protocol = c;
             return conf_set_firewall_para(&g_fw, FW_PART_PORT_FILTER);
         },
         [](uint32_t *c) {
             int rc = conf_get_firewall_para(&g_fw, FW_PART_PORT_FILTER);
             *c = g_fw.port_filter.entries[0].protocol;
             return rc;
         },
         3},
        {"link mode", &conf_enum_link_mode, nullptr, "ModuleList.dsm.LinkMode", NAME, conf_set_link_mode,
         conf_get_link_mode, 5},
        {"rtk type", &conf_enum_rtk_server_type, nullptr, "ModuleList.dsm.RTK.TypeIndex", CODE_MINUS, conf_set_rtk_type,
         conf_get_rtk_type, 7},
        {"link server type", &conf_enum_link_server_type, nullptr, "ModuleList.dsm.Link[1].ServerType", NAME,
         [](uint32_t c) { return conf_set_link_server_type(1, c); },
         [](uint32_t *c) { return conf_get_link_server_type(1, c); }, 9},
        {"net server type", &conf_enum_net_server_type, nullptr, "ModuleList.dsm.NetServer[2].ServerType", NAME,
         [](uint32_t c) { return conf_set_neterver(2, 0, c, 9000, "n", 1, "p", 1, "s", 1); },
         [](uint32_t *c) {
             uint32_t on, port;
             char n[16], p[16], s[16];
             return conf_get_neterver(2, &on, c, &port, n, sizeof(n), p, sizeof(p), s, sizeof(s));
         },
         3},
        {"base mode", &conf_enum_base_mode, nullptr, "ModuleList.gnss.BasePosition.BaseMode", NAME,
         [](uint32_t c) {
             conf_base_position p{c, 1.0, 2.0, 3.0};
             return conf_set_base_position(&p);
         },
         [](uint32_t *c) {
             conf_base_position p{};
             int rc = conf_get_base_position(&p);
             *c = p.base_mode;
             return rc;
         },
         4},
        {"difference data", &conf_enum_difference_data, nullptr, "ModuleList.gnss.DifferenceData", NAME,
         conf_set_difference_data_id, conf_get_difference_data_id, 11},
        {"work mode", &conf_enum_work_mode, nullptr, "ModuleList.gnss.NewWorkMode.work_mode", NAME,
         [](uint32_t c) { return conf_set_new_work_mode(1, 2, c); },
         [](uint32_t *c) {
             uint32_t h, s;
             return conf_get_new_work_mode(&h, &s, c);
         },
         kAll},
        {"usb access", &conf_enum_access_type, nullptr, "ModuleList.mng.AccessType", NAME, conf_set_usb_storage_access,
         conf_get_usb_storage_access, 3},
    };
}

// Codes of a table, each once, in table order.
std::vector<int> codes_of(const EnumRow &r)
{
    std::vector<int> out;
    std::set<int> seen;
    unsigned n = r.table != nullptr ? r.table->count : r.int_table->count;
    for (unsigned i = 0; i < n; ++i) {
        int c = r.table != nullptr ? r.table->rows[i].code : r.int_table->rows[i].code;
        if (seen.insert(c).second) {
            out.push_back(c);
        }
    }
    return out;
}

std::string expected_stored(const EnumRow &r, int code)
{
    switch (r.stored) {
    case NAME:
        return std::string("\"") + conf_enum_name(*r.table, code) + "\"";
    case INT_VALUE: {
        json_int_t v = 0;
        conf_int_enum_value(*r.int_table, code, &v);
        return std::to_string(v);
    }
    case CODE_MINUS:
    default:
        return std::to_string(code - 1);
    }
}
} // namespace

TEST_F(AccessorTest, EveryEnumerationRoundTripsThroughItsAccessors)
{
    for (const EnumRow &r : rows()) {
        SCOPED_TRACE(r.label);
        g_fw = fw_para{};
        for (int code : codes_of(r)) {
            SCOPED_TRACE(code);
            ASSERT_EQ(r.set(static_cast<uint32_t>(code)), 0);
            EXPECT_EQ(tree_text(r.path), expected_stored(r, code));
            uint32_t got = 0xEEEE;
            ASSERT_EQ(r.get(&got), 0);
            EXPECT_EQ(got, static_cast<uint32_t>(code));
        }
        if (r.refused != kAll) {
            std::string before = tree_text();
            ASSERT_GE(conf_flush_if_dirty(), 0);
            EXPECT_EQ(r.set(r.refused), -1);
            EXPECT_EQ(tree_text(), before);
            EXPECT_EQ(conf_is_dirty(), 0);
        }
    }
}

// Setters that map codes outside their table: the sensitivity to "high", the
// work mode to "OTHER"; the USB role refuses 0 and changes nothing.
TEST_F(AccessorTest, CodesOutsideTheTableMapWhereTheSettingSaysSo)
{
    ASSERT_EQ(conf_set_radio_sensitivity(7), 0);
    EXPECT_EQ(tree_text("ModuleList.misc.Radio.Sensitivity"), "\"high\"");
    ASSERT_EQ(conf_set_new_work_mode(3, 4, 42), 0);
    EXPECT_EQ(tree_text("ModuleList.gnss.NewWorkMode"), R"({"work_mode":"OTHER","h_datalink":3,"s_datalink":4})");
    ASSERT_EQ(conf_set_usb_storage_access(2), 0);
    ASSERT_GE(conf_flush_if_dirty(), 0);
    EXPECT_EQ(conf_set_usb_storage_access(0), -1);
    EXPECT_EQ(tree_text("ModuleList.mng.AccessType"), "\"storage\"");
    EXPECT_EQ(conf_is_dirty(), 0);
}

// Stored texts outside a table: the getter fails and leaves the table's
// fallback, or reads the code the setting defines for "anything else".
TEST_F(AccessorTest, UnknownStoredTextsReadTheirFallback)
{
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
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        uint32_t code = 0xEEEE;
        EXPECT_EQ(c.get(&code), c.rc);
        EXPECT_EQ(code, c.code);
    }
    uint32_t level = 0xEEEE;
    EXPECT_EQ(conf_get_log_level(&level), -1);
    EXPECT_TRUE(log.contains("LogLevel: \"verbose\" not recognized"));
    EXPECT_TRUE(log.contains("Get protocol from Radio configure failure: morse"));
}
