// Panel family: requests from the front panel (module 5), one row each.
#include <iterator>

#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_gprs_account.h"
#include "cmd_parsers/req_layouts.h"
#include "cmd_parsers/req_netlink.h"
#include "cmd_parsers/req_power_status.h"
#include "cmd_parsers/req_rows.h"
#include "cmd_parsers/req_tables.h"
#include "cmd_parsers/ui/ui_members.h"
#include "cmd_parsers/ui/ui_payloads.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "framework/vt_module_ids.h"

namespace
{
// Shorthands for the owner modules named by forwarded rows below. The file module is written out
// in full at 329, the only row that forwards to it.
constexpr uint32_t kGnss = VT_MOD_ID_GNSS, kDsm = VT_MOD_ID_DSM, kMisc = VT_MOD_ID_MISC;

// An own member answered with a set result; `to` and `wait` name the first
// command of a chain and its budget.
constexpr req_row member(uint32_t id, const char *verb, uint32_t req_len, req_parser_fn fn,
                         req_after_fn after = nullptr, fwd to = {}, req_wait wait = {})
{
    // Builds a REQ_CUSTOM row whose answer is the 4-byte set result and whose work is done by
    // `fn`. The owner fields come straight from `to`. With the default `{}`, the owner module,
    // command and forward length stay zero and the command name stays null, so the row names no
    // chain. For example, row 341 passes {kMisc, 37, 4, "GET_3G_DIAL_STATUS"}, giving owner_mod =
    // kMisc, owner_cmd = 37 and fwd_len = 4, plus a five-part wait budget. No answer_id or
    // answer_name is set here, so those members keep their default values.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_CUSTOM,
            .req_len = req_len,
            .answer_len = 4,
            .owner_mod = to.mod,
            .owner_cmd = to.cmd,
            .fwd_len = to.len,
            .owner_cmd_name = to.name,
            .wait = wait,
            .after = after,
            .parser = fn};
}

// One row per panel command id, listed in ascending id order from 281 to 354. Ids such as 296–298,
// 312 and 318–320 have no row. Queries read the configuration through RD/RDF or a query_of member,
// and settings write through WR/WRF. fwd_query and fwd_set rows send an owner command to another
// module and wait by the given budget. Many answer and forward lengths are literals that must
// equal the payload sizes: 284's 20 is sizeof(ui_eth_ip), 317's 212 is sizeof(ui_record_para),
// 333's 272 is sizeof(ui_link_open), 344's 352 is sizeof(ui_3g_power_on) and 354's 40 is
// sizeof(ui_language_info). A change to one of those structs therefore needs its row changed too.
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
     .parser = req_get_power_status},
    silent(282, "set_reboot_system", 4, ui_set_reboot_system),
    member(283, "set_eth_ip", sizeof(ui_eth_ip), ui_set_eth_ip),
    with_layout(kLayoutUiEthIp, query(284, "get_eth_ip", 53, 20, "ETH_IP", RDF(ui_read_eth_ip))),
    with_layout(kLayoutUiDiskInfo, query(285, "get_disk_info", 54, 20, "DISK_INFO", RDF(ui_read_disk_info))),
    with_layout(kLayoutU32, fwd_query(286, "get_eth_status", 55, 4, "ETH_STATUS", {kMisc, 71, 4, "GET_ETH_STATUS"},
                                      wait_single(80))),
    fwd_query(287, "get_eth_mac", 56, 20, "ETH_MAC", {kMisc, 47, 24, "GET_ETH_MAC"}, wait_single(80)),
    with_layout(kLayoutUiMarkerInfo, query(288, "get_marker_info", 83, 40, "MARKER_INFO", RDF(ui_read_marker_info))),
    query(289, "get_http_port", 57, 2, "HTTP_PORT", RD(uint16_t, conf_get_http_port)),
    with_layout(kLayoutBasePosition,
                query(290, "get_base_position", 58, 28, "BASE_POSITION", RDF(ui_read_base_position))),
    fwd_set(291, "set_base_position", 28, {kGnss, 43, 28, "SET_BASE_POSITION"}, wait_single(80),
            WRF(ui_write_base_position), ui_build_base_position),
    silent(292, "set_power_off", 4, ui_set_power_off),
    member(293, "set_http_port", 2, ui_set_http_port, ui_after_http_port),
    silent(294, "set_resume_factory", 4, ui_set_resume_factory),
    with_layout(kLayoutGprsAccount, query(295, "get_3g_dial_para", 72, 342, "3G_DIAL_PARA", RDF(ui_read_3g_dial_para))),
    fwd_set(299, "set_radio_air_baud", 4, {kMisc, 53, 4, "SET_RADIO_AIR_BAUD"}, wait_single(99),
            WR(uint32_t, conf_set_radio_air_baud)),
    query(300, "get_radio_air_baud", 60, 4, "RADIO_AIR_BAUD", RD(uint32_t, conf_get_radio_air_baud)),
    fwd_set(301, "set_radio_power", 4, {kMisc, 54, 4, "SET_RADIO_POWER"}, wait_retry(80, 80),
            WR(uint32_t, conf_set_radio_power)),
    query(302, "get_radio_power", 61, 4, "RADIO_POWER", RD(uint32_t, conf_get_radio_power)),
    fwd_set(303, "set_radio_frequency", 4, {kMisc, 55, 4, "SET_RADIO_FREQUENCY"}, wait_retry(80, 80),
            WR(float, conf_set_radio_frequence)),
    query(304, "get_radio_frequency", 62, 4, "RADIO_FREQUENCY", RD(float, conf_get_radio_frequence)),
    fwd_set(305, "set_radio_protocol", 4, {kMisc, 56, 4, "SET_RADIO_PROTOCOL"}, wait_retry(80, 80),
            WR(uint32_t, conf_set_radio_protocol)),
    query(306, "get_radio_protocol", 63, 4, "RADIO_PROTOCOL", RD(uint32_t, conf_get_radio_protocol)),
    fwd_set(307, "set_radio_stepper", 4, {kMisc, 57, 4, "SET_RADIO_STEPPER"}, wait_retry(80, 80),
            WR(uint32_t, conf_set_radio_stepper)),
    query(308, "get_radio_stepper", 64, 4, "RADIO_STEPPER", RD(uint32_t, conf_get_radio_stepper)),
    fwd_set(309, "set_radio_power_on", 4, {kMisc, 59, 4, "SET_RADIO_POWER_ON"}, wait_single(50), kNoWrite,
            req_build_radio_power_on, req_after_radio_power_on),
    fwd_set(310, "set_radio_power_off", 4, {kMisc, 60, 4, "SET_RADIO_POWER_OFF"}, wait_single(80), kNoWrite, nullptr,
            req_after_radio_power_off),
    setting(311, "set_radio_auto_power_on", 4, WR(uint32_t, conf_set_radio_auto_power_on)),
    with_layout(kLayoutU32,
                query(313, "get_radio_power_status", 66, 4, "RADIO_POWER_STATUS", RDF(ui_read_radio_power_status))),
    with_layout(kLayoutUiRadioChannel,
                query(314, "get_radio_channel", 67, 8, "RADIO_CHANNEL", RDF(ui_read_radio_channel))),
    setting(315, "set_radio_channel", 4, WR(uint32_t, conf_set_radio_channel)),
    setting(316, "set_record_para", sizeof(ui_record_para), WRF(ui_write_record_para)),
    with_layout(kLayoutUiRecordPara, query_of(317, "get_record_para", 4, 69, 212, "RECORD_PARA", ui_get_record_para)),
    with_layout(kLayoutUiSubInfo,
                query_of(321, "get_sub_gnss_data", 16, 70, 16, "SUB_GNSS_DATA", ui_get_sub_gnss_data)),
    member(322, "set_sub_gnss_data", 16, ui_set_sub_gnss_data),
    fwd_set(323, "set_wifi_mode", 4, {kMisc, 63, 48, "SET_WIFI_MODE_AP"}, wait_budget(50, 600, 50),
            WR(uint32_t, conf_set_wifi_mode), ui_build_wifi_mode),
    query(324, "get_wifi_mode", 78, 4, "WIFI_MODE", RD(uint32_t, conf_get_wifi_mode)),
    fwd_set(325, "set_wifi_power_on", 4, {kMisc, 65, 4, "SET_WIFI_POWER_ON"}, wait_single(90), kNoWrite, nullptr,
            req_after_wifi_power_on),
    fwd_set(326, "set_wifi_power_off", 4, {kMisc, 67, 4, "SET_WIFI_POWER_OFF"}, wait_single(80), kNoWrite, nullptr,
            req_after_wifi_power_off),
    with_layout(kLayoutU32, query(327, "get_wifi_power_status", 79, 4, "WIFI_POWER_STATUS",
                                  rd{req_read_wifi_power_probe, "table_probe_wifi_power_status"})),
    fwd_set(328, "set_angle_mask", 1, {kGnss, 45, 1, "SET_ANGLE_MASK"}, wait_single(80),
            WR(int32_t, conf_set_angle_mask)),
    fwd_query(329, "get_record_single_status", 84, 36, "RECORD_SINGLE_STATUS",
              {VT_MOD_ID_FILE, 42, 4, "GET_RECORD_SINGLE_STATUS"}, wait_single(80)),
    fwd_query(330, "get_netlink_status", 75, 16, "NETLINK_STATUS", {kDsm, 75, 4, "GET_NETLINK_STATUS"},
              wait_single(80)),
    setting(331, "set_netlink_data_source", sizeof(ui_link_source), WRF(ui_write_link_source)),
    with_layout(kLayoutUiLinkSource,
                query_of(332, "get_netlink_data_source", 4, 74, 136, "NETLINK_DATA_SOURCE", ui_get_link_source)),
    fwd_set(333, "set_netlink_open", 4, {kDsm, 73, 272, "SET_NETLINK_OPEN"}, wait_single(80), kNoWrite,
            ui_build_link_open, req_after_netlink_open),
    setting(334, "set_netlink_auto_open", 8, WRF(ui_write_link_auto_open)),
    fwd_set(335, "set_netlink_close", 4, {kDsm, 74, 4, "SET_NETLINK_CLOSE"}, wait_single(80)),
    setting(336, "set_netlink_ip_addr", sizeof(ui_link_ip), WRF(ui_write_link_ip)),
    with_layout(kLayoutUiLinkIp, query_of(337, "get_netlink_ip_addr", 4, 76, 64, "NETLINK_IP_ADDR", ui_get_link_ip)),
    setting(338, "set_netlink_server_type", 8, WRF(ui_write_link_server_type)),
    with_layout(kLayoutUiLinkServerType,
                query_of(339, "get_netlink_server_type", 4, 77, 8, "NETLINK_SERVER_TYPE", ui_get_link_server_type)),
    setting(340, "set_netlink_account", sizeof(ui_link_account), WRF(ui_write_link_account)),
    // The dial chains: their first command and the whole chain's budget.
    modem_change(member(341, "set_3g_dial_on", 4, ui_set_3g_dial_on, nullptr, {kMisc, 37, 4, "GET_3G_DIAL_STATUS"},
                        wait_budget5(20, 620, 20, 20, 5))),
    modem_change(member(342, "set_3g_dial_off", 4, ui_set_3g_dial_off, nullptr, {kMisc, 35, 4, "SET_3G_PPP_DISCONNECT"},
                        wait_budget5(20, 620, 20, 20, 5))),
    fwd_query(343, "get_3g_dial_status", 81, 12, "3G_DIAL_STATUS", {kMisc, 37, 4, "GET_3G_DIAL_STATUS"},
              wait_single(80)),
    modem_change(fwd_set(344, "set_3g_power_on", 4, {kMisc, 38, 352, "SET_3G_POWER_ON"},
                         wait_budget5(20, 320, 20, 20, 5), kNoWrite, ui_build_3g_power_on)),
    modem_change(fwd_set(345, "set_3g_power_off", 4, {kMisc, 39, 4, "SET_3G_POWER_OFF"}, wait_single(80))),
    fwd_query(346, "get_3g_power_status", 80, 24, "3G_POWER_STATUS", {kMisc, 46, 24, "GET_3G_POWER_STATUS"},
              wait_single(60)),
    query(347, "get_3g_band_mode", 82, 4, "3G_BAND_MODE", RD(uint32_t, conf_get_3g_band_mode)),
    setting(348, "set_3g_auto_power_on", 4, WR(uint32_t, conf_set_3g_auto_power_on)),
    setting(349, "set_3g_auto_dial", 4, WR(uint32_t, conf_set_3g_auto_dial)),
    with_layout(kLayoutU32, fwd_query(350, "get_3g_signal_intensity", 73, 4, "3G_SIGNAL_INTENSITY",
                                      {kMisc, 42, 4, "GET_3G_SIGNAL_INTENSITY"}, wait_single(80))),
    setting(351, "set_3g_para", sizeof(conf_gprs_account), WRF(req_write_gprs_account)),
    with_layout(kLayoutU8, query(352, "get_angle_mask", 71, 1, "ANGLE_MASK", RD(int32_t, conf_get_angle_mask))),
    setting(353, "set_language", sizeof(ui_language_set), WRF(ui_write_language)),
    with_layout(kLayoutUiLanguageInfo, query(354, "get_language", 86, 40, "LANGUAGE", RDF(ui_read_language))),
};
} // namespace

// Binds the family descriptor to the rows. std::size counts the entries at compile time, so adding
// or removing a row needs no count update.
const req_table kUiTable = {&kFamilyUi, kUiRows, std::size(kUiRows)};
