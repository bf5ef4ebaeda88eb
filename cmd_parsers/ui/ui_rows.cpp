// Panel family: requests from the front panel (module 5), one row each.
#include <iterator>

#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "cmd_parsers/ui/ui_members.h"
#include "cmd_parsers/ui/ui_payloads.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "framework/vt_module_ids.h"

namespace
{
constexpr uint32_t kMisc = VT_MOD_ID_MISC;

#define UI_QUERY(id, v, aid, alen, name, rd)                                                                           \
    {                                                                                                                  \
        .cmd_id = id, .verb = v, .shape = REQ_QUERY, .answer_id = aid, .answer_len = alen, .answer_name = name, rd     \
    }
#define UI_QUERY_BY(id, v, rlen, aid, alen, name, fn)                                                                  \
    {                                                                                                                  \
        .cmd_id = id, .verb = v, .shape = REQ_CUSTOM, .req_len = rlen, .answer_id = aid, .answer_len = alen,           \
        .answer_name = name, .parser = fn                                                                              \
    }
#define UI_SET(id, v, rlen, wr)                                                                                        \
    {                                                                                                                  \
        .cmd_id = id, .verb = v, .shape = REQ_SET, .req_len = rlen, .answer_len = 4, wr                                \
    }
#define UI_FWD_SET(id, v, rlen, wr, mod, cmd, flen, cname, w, ...)                                                     \
    {                                                                                                                  \
        .cmd_id = id, .verb = v, .shape = REQ_FWD_SET, .req_len = rlen, .answer_len = 4, wr, .owner_mod = mod,         \
        .owner_cmd = cmd, .fwd_len = flen, .owner_cmd_name = cname, .wait = w __VA_OPT__(, ) __VA_ARGS__               \
    }
#define UI_FWD_QUERY(id, v, aid, alen, name, mod, cmd, flen, cname, w)                                                 \
    {                                                                                                                  \
        .cmd_id = id, .verb = v, .shape = REQ_FWD_QUERY, .req_len = flen, .answer_id = aid, .answer_len = alen,        \
        .answer_name = name, .owner_mod = mod, .owner_cmd = cmd, .fwd_len = flen, .owner_cmd_name = cname, .wait = w   \
    }
#define NO_WRITE .write = nullptr
#define UI_CUSTOM(id, v, rlen, fn, ...)                                                                                \
    {                                                                                                                  \
        .cmd_id = id, .verb = v, .shape = REQ_CUSTOM, .req_len = rlen, .answer_len = 4,                                \
        __VA_ARGS__ __VA_OPT__(, ).parser = fn                                                                         \
    }
#define UI_NEVER_ANSWERED(id, v, rlen, fn)                                                                             \
    {                                                                                                                  \
        .cmd_id = id, .verb = v, .shape = REQ_CUSTOM, .req_len = rlen, .parser = fn, .no_answer = true                 \
    }

const req_row kUiRows[] = {
    {.cmd_id = 281,
     .verb = "get_power_status",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .answer_id = 48,
     .answer_len = 20,
     .answer_name = "POWER_STATUS",
     .owner_mod = kMisc,
     .owner_cmd = 73,
     .fwd_len = 4,
     .owner_cmd_name = "GET_POWER_STATUS",
     .wait = wait_single(98),
     .parser = ui_get_power_status},
    UI_NEVER_ANSWERED(282, "set_reboot_system", 4, ui_set_reboot_system),
    UI_CUSTOM(283, "set_eth_ip", sizeof(ui_eth_ip), ui_set_eth_ip),
    UI_QUERY(284, "get_eth_ip", 53, 20, "ETH_IP", .read = ui_read_eth_ip),
    UI_QUERY(285, "get_disk_info", 54, 20, "DISK_INFO", .read = ui_read_disk_info),
    UI_FWD_QUERY(286, "get_eth_status", 55, 4, "ETH_STATUS", kMisc, 71, 4, "GET_ETH_STATUS", wait_single(80)),
    UI_FWD_QUERY(287, "get_eth_mac", 56, 20, "ETH_MAC", kMisc, 47, 24, "GET_ETH_MAC", wait_single(80)),
    UI_QUERY(288, "get_marker_info", 83, 40, "MARKER_INFO", .read = ui_read_marker_info),
    UI_QUERY(289, "get_http_port", 57, 2, "HTTP_PORT", REQ_READ(uint16_t, conf_get_http_port)),
    UI_QUERY(290, "get_base_position", 58, 28, "BASE_POSITION", .read = ui_read_base_position),
    UI_FWD_SET(291, "set_base_position", 28, .write = ui_write_base_position, VT_MOD_ID_GNSS, 43, 28,
               "SET_BASE_POSITION", wait_single(80), .build = ui_build_base_position),
    UI_NEVER_ANSWERED(292, "set_power_off", 4, ui_set_power_off),
    UI_CUSTOM(293, "set_http_port", 2, ui_set_http_port, .after = ui_after_http_port),
    UI_QUERY(295, "get_3g_dial_para", 72, 342, "3G_DIAL_PARA", .read = ui_read_3g_dial_para),
    UI_FWD_SET(299, "set_radio_air_baud", 4, REQ_WRITE(uint32_t, conf_set_radio_air_baud), kMisc, 53, 4,
               "SET_RADIO_AIR_BAUD", wait_single(99)),
    UI_QUERY(300, "get_radio_air_baud", 60, 4, "RADIO_AIR_BAUD", REQ_READ(uint32_t, conf_get_radio_air_baud)),
    UI_FWD_SET(301, "set_radio_power", 4, REQ_WRITE(uint32_t, conf_set_radio_power), kMisc, 54, 4, "SET_RADIO_POWER",
               wait_retry(80, 80)),
    UI_QUERY(302, "get_radio_power", 61, 4, "RADIO_POWER", REQ_READ(uint32_t, conf_get_radio_power)),
    UI_FWD_SET(303, "set_radio_frequency", 4, REQ_WRITE(float, conf_set_radio_frequence), kMisc, 55, 4,
               "SET_RADIO_FREQUENCY", wait_retry(80, 80)),
    UI_QUERY(304, "get_radio_frequency", 62, 4, "RADIO_FREQUENCY", REQ_READ(float, conf_get_radio_frequence)),
    UI_FWD_SET(305, "set_radio_protocol", 4, REQ_WRITE(uint32_t, conf_set_radio_protocol), kMisc, 56, 4,
               "SET_RADIO_PROTOCOL", wait_retry(80, 80)),
    UI_QUERY(306, "get_radio_protocol", 63, 4, "RADIO_PROTOCOL", REQ_READ(uint32_t, conf_get_radio_protocol)),
    UI_FWD_SET(307, "set_radio_stepper", 4, REQ_WRITE(uint32_t, conf_set_radio_stepper), kMisc, 57, 4,
               "SET_RADIO_STEPPER", wait_retry(80, 80)),
    UI_QUERY(308, "get_radio_stepper", 64, 4, "RADIO_STEPPER", REQ_READ(uint32_t, conf_get_radio_stepper)),
    UI_FWD_SET(309, "set_radio_power_on", 4, NO_WRITE, kMisc, 59, 4, "SET_RADIO_POWER_ON", wait_single(50),
               .after = ui_after_radio_power_on),
    UI_FWD_SET(310, "set_radio_power_off", 4, NO_WRITE, kMisc, 60, 4, "SET_RADIO_POWER_OFF", wait_single(80),
               .after = ui_after_radio_power_off),
    UI_SET(311, "set_radio_auto_power_on", 4, REQ_WRITE(uint32_t, conf_set_radio_auto_power_on)),
    UI_QUERY(313, "get_radio_power_status", 66, 4, "RADIO_POWER_STATUS", .read = ui_read_radio_power_status),
    UI_QUERY(314, "get_radio_channel", 67, 8, "RADIO_CHANNEL", .read = ui_read_radio_channel),
    UI_SET(315, "set_radio_channel", 4, REQ_WRITE(uint32_t, conf_set_radio_channel)),
    UI_SET(316, "set_record_para", sizeof(ui_record_para), .write = ui_write_record_para),
    UI_QUERY_BY(317, "get_record_para", 4, 69, 212, "RECORD_PARA", ui_get_record_para),
    UI_QUERY_BY(321, "get_sub_gnss_data", 16, 70, 16, "SUB_GNSS_DATA", ui_get_sub_gnss_data),
    UI_CUSTOM(322, "set_sub_gnss_data", 16, ui_set_sub_gnss_data),
    UI_FWD_SET(323, "set_wifi_mode", 4, REQ_WRITE(uint32_t, conf_set_wifi_mode), kMisc, 63, 48, "SET_WIFI_MODE_AP",
               wait_budget(50, 600, 50), .build = ui_build_wifi_mode),
    UI_QUERY(324, "get_wifi_mode", 78, 4, "WIFI_MODE", REQ_READ(uint32_t, conf_get_wifi_mode)),
    UI_FWD_SET(325, "set_wifi_power_on", 4, NO_WRITE, kMisc, 65, 4, "SET_WIFI_POWER_ON", wait_single(90),
               .after = ui_after_wifi_power_on),
    UI_FWD_SET(326, "set_wifi_power_off", 4, NO_WRITE, kMisc, 67, 4, "SET_WIFI_POWER_OFF", wait_single(80),
               .after = ui_after_wifi_power_off),
    UI_QUERY(327, "get_wifi_power_status", 79, 4, "WIFI_POWER_STATUS", .read = ui_read_wifi_power_status),
    UI_FWD_SET(328, "set_angle_mask", 1, REQ_WRITE(int32_t, conf_set_angle_mask), VT_MOD_ID_GNSS, 45, 1,
               "SET_ANGLE_MASK", wait_single(80)),
    UI_FWD_QUERY(329, "get_record_single_status", 84, 36, "RECORD_SINGLE_STATUS", VT_MOD_ID_FILE, 42, 4,
                 "GET_RECORD_SINGLE_STATUS", wait_single(80)),
    UI_FWD_QUERY(330, "get_netlink_status", 75, 16, "NETLINK_STATUS", VT_MOD_ID_DSM, 75, 4, "GET_NETLINK_STATUS",
                 wait_single(80)),
    UI_SET(331, "set_netlink_data_source", sizeof(ui_link_source), .write = ui_write_link_source),
    UI_QUERY_BY(332, "get_netlink_data_source", 4, 74, 136, "NETLINK_DATA_SOURCE", ui_get_link_source),
    UI_FWD_SET(333, "set_netlink_open", 4, NO_WRITE, VT_MOD_ID_DSM, 73, 272, "SET_NETLINK_OPEN", wait_single(80),
               .build = ui_build_link_open),
    UI_SET(334, "set_netlink_auto_open", 8, .write = ui_write_link_auto_open),
    UI_FWD_SET(335, "set_netlink_close", 4, NO_WRITE, VT_MOD_ID_DSM, 74, 4, "SET_NETLINK_CLOSE", wait_single(80)),
    UI_SET(336, "set_netlink_ip_addr", sizeof(ui_link_ip), .write = ui_write_link_ip),
    UI_QUERY_BY(337, "get_netlink_ip_addr", 4, 76, 64, "NETLINK_IP_ADDR", ui_get_link_ip),
    UI_SET(338, "set_netlink_server_type", 8, .write = ui_write_link_server_type),
    UI_QUERY_BY(339, "get_netlink_server_type", 4, 77, 8, "NETLINK_SERVER_TYPE", ui_get_link_server_type),
    UI_SET(340, "set_netlink_account", sizeof(ui_link_account), .write = ui_write_link_account),
    // The dial chains: the first command and the whole chain's budget.
    UI_CUSTOM(341, "set_3g_dial_on", 4, ui_set_3g_dial_on, .owner_mod = kMisc, .owner_cmd = 37, .fwd_len = 4,
              .owner_cmd_name = "GET_3G_DIAL_STATUS", .wait = wait_budget5(20, 620, 20, 20, 5)),
    UI_CUSTOM(342, "set_3g_dial_off", 4, ui_set_3g_dial_off, .owner_mod = kMisc, .owner_cmd = 35, .fwd_len = 4,
              .owner_cmd_name = "SET_3G_PPP_DISCONNECT", .wait = wait_budget5(20, 620, 20, 20, 5)),
    UI_FWD_QUERY(343, "get_3g_dial_status", 81, 12, "3G_DIAL_STATUS", kMisc, 37, 4, "GET_3G_DIAL_STATUS",
                 wait_single(80)),
    UI_FWD_SET(344, "set_3g_power_on", 4, NO_WRITE, kMisc, 38, 352, "SET_3G_POWER_ON", wait_budget5(20, 320, 20, 20, 5),
               .build = ui_build_3g_power_on),
    UI_FWD_SET(345, "set_3g_power_off", 4, NO_WRITE, kMisc, 39, 4, "SET_3G_POWER_OFF", wait_single(80)),
    UI_FWD_QUERY(346, "get_3g_power_status", 80, 24, "3G_POWER_STATUS", kMisc, 46, 24, "GET_3G_POWER_STATUS",
                 wait_single(60)),
    UI_QUERY(347, "get_3g_band_mode", 82, 4, "3G_BAND_MODE", REQ_READ(uint32_t, conf_get_3g_band_mode)),
    UI_SET(348, "set_3g_auto_power_on", 4, REQ_WRITE(uint32_t, conf_set_3g_auto_power_on)),
    UI_SET(349, "set_3g_auto_dial", 4, REQ_WRITE(uint32_t, conf_set_3g_auto_dial)),
    UI_FWD_QUERY(350, "get_3g_signal_intensity", 73, 4, "3G_SIGNAL_INTENSITY", kMisc, 42, 4, "GET_3G_SIGNAL_INTENSITY",
                 wait_single(80)),
    UI_SET(351, "set_3g_para", sizeof(conf_gprs_account), .write = ui_write_3g_para),
    UI_QUERY(352, "get_angle_mask", 71, 1, "ANGLE_MASK", REQ_READ(int32_t, conf_get_angle_mask)),
    UI_SET(353, "set_language", sizeof(ui_language_set), .write = ui_write_language),
    UI_QUERY(354, "get_language", 86, 40, "LANGUAGE", .read = ui_read_language),
};
} // namespace

const req_table kUiTable = {&kFamilyUi, kUiRows, std::size(kUiRows)};
