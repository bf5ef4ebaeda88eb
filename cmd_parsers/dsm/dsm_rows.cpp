// Device-stream family: direct queries and settings from the data-stream
// module (module 2), answered at once from the configuration.
#include <cstring>
#include <iterator>

#include "cmd_parsers/dsm/dsm_access.h"
#include "cmd_parsers/dsm/dsm_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_layouts.h"
#include "cmd_parsers/req_power_status.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "sys/sys_hw_info.h"

namespace
{
// A direct query: no request length is given, and the answer of answer_len bytes under answer_id
// is filled by read. read_name is kept beside read as its text name.
constexpr req_row query(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len, const char *answer_name,
                        req_read_fn read, const char *read_name)
{
    // Designated initializers leave every field not named at its member default, or at zero where
    // none is given, so a query row carries no writer or parser.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_QUERY,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = answer_name,
            .read = read,
            .read_name = read_name};
}

// A direct setting: the request of req_len bytes goes to write, and write_name is kept beside it
// as its text name.
constexpr req_row setting(uint32_t id, const char *verb, uint32_t req_len, req_write_fn write, const char *write_name)
{
    // answer_len is 4 for every setting, whatever it takes in: 175 takes 342 bytes and 229 takes
    // 8, and both answer with 4.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_SET,
            .req_len = req_len,
            .answer_len = 4,
            .write = write,
            .write_name = write_name};
}

// A member that takes an index (link, record stream, port) from the request.
constexpr req_row indexed(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len,
                          const char *answer_name, req_parser_fn parser)
{
    // The parser reads the request word itself, because a read function gets only the answer
    // buffer and its length. Where the layout puts the index in front of the value, the answer
    // does too. For example, 230 answers 8 bytes laid out as dsm_link_word, {link, value}, and 241
    // answers the 216-byte dsm_record_para with the stream id first.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_CUSTOM,
            .req_len = 4,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = answer_name,
            .parser = parser};
}

// Rows keyed by cmd_id, each answered from the configuration or a status table without forwarding.
// with_layout attaches the answer's field layout, and its size matches answer_len.
// kLayoutDsmDataFeature covers 804 bytes, 4 for the count plus 50 entries of 16.
// kLayoutGprsAccount covers 342, the same size that setting 175 takes. A setting and its query
// share a payload, so 231 takes and 232 returns the same 64-byte link address. When a payload
// record changes, its setting length, query length and layout must change together.
const req_row kDsmRows[] = {
    with_layout(kLayoutU32, query(171, "get_3g_band_mode", 37, 4, "3G_BAND_MODE",
                                  req_read_value<uint32_t, conf_get_3g_band_mode>, "conf_get_3g_band_mode")),
    setting(173, "set_3g_auto_dial", 4, req_write_value<uint32_t, conf_set_3g_auto_dial>, "conf_set_3g_auto_dial"),
    with_layout(kLayoutU32, query(174, "get_3g_auto_dial", 31, 4, "3G_AUTO_DIAL",
                                  req_read_value<uint32_t, conf_get_3g_auto_dial>, "conf_get_3g_auto_dial")),
    setting(175, "set_3g_dial_para", 342, req_write_record<conf_gprs_account, conf_set_grps_account>,
            "conf_set_grps_account"),
    with_layout(kLayoutGprsAccount,
                query(176, "get_3g_dial_para", 32, 342, "3G_DIAL_PARA",
                      req_read_value<conf_gprs_account, conf_get_grps_account>, "conf_get_grps_account")),
    setting(182, "set_3g_auto_power_on", 4, req_write_value<uint32_t, conf_set_3g_auto_power_on>,
            "conf_set_3g_auto_power_on"),
    with_layout(kLayoutU32, query(183, "get_3g_auto_power_on", 34, 4, "3G_AUTO_POWER_ON",
                                  req_read_value<uint32_t, conf_get_3g_auto_power_on>, "conf_get_3g_auto_power_on")),
    setting(186, "set_3g_csd_para", 22, dsm_write_csd_para, "conf_set_grps_account"),
    with_layout(kLayoutU8, query(190, "get_pdop_mask", 39, 1, "PDOP_MASK", req_read_value<int32_t, conf_get_pdop_mask>,
                                 "conf_get_pdop_mask")),
    setting(191, "set_diff_output_type", 4, req_write_value<uint32_t, conf_set_difference_data_id>,
            "conf_set_difference_data_id"),
    with_layout(kLayoutU32, indexed(192, "get_diff_output_type", 41, 4, "DIFF_OUTPUT_TYPE",
                                    dsm_to_mng_cmd__get_diff_output_type__parser)),
    with_layout(kLayoutU8, query(194, "get_angle_mask", 40, 1, "ANGLE_MASK",
                                 req_read_value<int32_t, conf_get_angle_mask>, "conf_get_angle_mask")),
    with_layout(kLayoutBasePosition,
                query(196, "get_base_position", 38, 28, "BASE_POSITION",
                      req_read_value<conf_base_position, conf_get_base_position>, "conf_get_base_position")),
    with_layout(kLayoutOf<int32_t[CONF_SATELLITE_ITEMS]>, query(199, "get_satellite_able", 42, 28, "SATELLITE_ABLE",
                                                                dsm_read_satellite_able, "conf_get_satellite_able")),
    with_layout(kLayoutDsmDataFeature,
                query(200, "get_data_feature", 71, 804, "DATA_FEATURE", dsm_read_data_feature, "conf_get_sub_info")),
    with_layout(kLayoutU32, query(203, "get_radio_air_baud", 44, 4, "RADIO_AIR_BAUD",
                                  req_read_value<uint32_t, conf_get_radio_air_baud>, "conf_get_radio_air_baud")),
    with_layout(kLayoutU32, query(205, "get_radio_power", 45, 4, "RADIO_POWER",
                                  req_read_value<uint32_t, conf_get_radio_power>, "conf_get_radio_power")),
    with_layout(kLayoutF32, query(207, "get_radio_frequency", 46, 4, "RADIO_FREQUENCY",
                                  req_read_value<float, conf_get_radio_frequence>, "conf_get_radio_frequence")),
    with_layout(kLayoutU32, query(209, "get_radio_protocol", 47, 4, "RADIO_PROTOCOL",
                                  req_read_value<uint32_t, conf_get_radio_protocol>, "conf_get_radio_protocol")),
    with_layout(kLayoutU32, query(211, "get_radio_stepper", 48, 4, "RADIO_STEPPER",
                                  req_read_value<uint32_t, conf_get_radio_stepper>, "conf_get_radio_stepper")),
    setting(214, "set_radio_auto_power_on", 4, req_write_value<uint32_t, conf_set_radio_auto_power_on>,
            "conf_set_radio_auto_power_on"),
    with_layout(kLayoutU32,
                query(215, "get_radio_auto_power_on", 49, 4, "RADIO_AUTO_POWER_ON",
                      req_read_value<uint32_t, conf_get_radio_auto_power_on>, "conf_get_radio_auto_power_on")),
    with_layout(kLayoutU32, query(216, "get_radio_power_status", 99, 4, "RADIO_POWER_STATUS",
                                  dsm_read_radio_power_status, "table_get_radio_power_status")),
    with_layout(kLayoutU32, query(217, "get_wifi_mode", 51, 4, "WIFI_MODE",
                                  req_read_value<uint32_t, conf_get_wifi_mode>, "conf_get_wifi_mode")),
    setting(219, "set_wifi_ap_para", 48, dsm_write_wifi_ap_para, "conf_set_wifi_ap_param"),
    with_layout(kLayoutDsmWifiApPara, query(220, "get_wifi_ap_para", 52, 48, "WIFI_AP_PARA", dsm_read_wifi_ap_para,
                                            "conf_get_wifi_ap_param")),
    setting(223, "set_wifi_auto_power_on", 4, req_write_value<uint32_t, conf_set_wifi_auto_open>,
            "conf_set_wifi_auto_open"),
    with_layout(kLayoutU32, query(224, "get_wifi_auto_power_on", 53, 4, "WIFI_AUTO_POWER_ON",
                                  req_read_value<uint32_t, conf_get_wifi_auto_open>, "conf_get_wifi_auto_open")),
    with_layout(kLayoutU32, query(225, "get_wifi_power_status", 54, 4, "WIFI_POWER_STATUS", req_read_wifi_power_probe,
                                  "table_probe_wifi_power_status")),
    setting(229, "set_netlink_auto_open", 8, dsm_write_link_auto_open, "conf_set_link_auto_open"),
    with_layout(kLayoutDsmLinkWord, indexed(230, "get_netlink_auto_open", 56, 8, "NETLINK_AUTO_OPEN",
                                            dsm_to_mng_cmd__get_netlink_auto_open__parser)),
    setting(231, "set_netlink_ip_addr", 64, dsm_write_link_ip_addr, "conf_set_link_ip_info"),
    with_layout(kLayoutDsmLinkIpAddr, indexed(232, "get_netlink_ip_addr", 58, 64, "NETLINK_IP_ADDR",
                                              dsm_to_mng_cmd__get_netlink_ip_addr__parser)),
    setting(233, "set_netlink_data_source", 136, dsm_write_link_data_source, "conf_set_link_data_source"),
    with_layout(kLayoutDsmLinkDataSource, indexed(234, "get_netlink_data_source", 59, 136, "NETLINK_DATA_SOURCE",
                                                  dsm_to_mng_cmd__get_netlink_data_source__parser)),
    setting(235, "set_netlink_account", 76, dsm_write_link_account, "conf_set_link_account"),
    with_layout(kLayoutDsmLinkAccount, indexed(236, "get_netlink_account", 60, 76, "NETLINK_ACCOUNT",
                                               dsm_to_mng_cmd__get_netlink_account__parser)),
    setting(237, "set_netlink_server_type", 8, dsm_write_link_server_type, "conf_set_link_server_type"),
    with_layout(kLayoutDsmLinkWord, indexed(238, "get_netlink_server_type", 61, 8, "NETLINK_SERVER_TYPE",
                                            dsm_to_mng_cmd__get_netlink_server_type__parser)),
    with_layout(kLayoutDsmRecordPara,
                indexed(241, "get_record_para", 63, 216, "RECORD_PARA", dsm_to_mng_cmd__get_record_para__parser)),
    setting(242, "set_record_auto_open", 8, dsm_write_record_auto_open, "conf_set_record_auto_open"),
    with_layout(kLayoutDsmIndexWord, indexed(243, "get_record_auto_open", 64, 8, "RECORD_AUTO_OPEN",
                                             dsm_to_mng_cmd__get_record_auto_open__parser)),
    with_layout(kLayoutDsmIndexWord, indexed(247, "get_user_uart_baud", 102, 8, "USER_UART_BAUD",
                                             dsm_to_mng_cmd__get_user_uart_baud__parser)),
    with_layout(kLayoutHwInfo, query(253, "get_hardware_info", 70, 108, "HARDWARE_INFO",
                                     req_read_value<sys_hw_info, sys_get_hw_info>, "sys_get_hw_info")),
    with_layout(kLayoutU32, query(271, "get_datalink_mode", 100, 4, "DATALINK_MODE",
                                  req_read_value<uint32_t, conf_get_link_mode>, "conf_get_link_mode")),
    with_layout(kLayoutOf<char[DSM_FIRMWARE_VERSION_SIZE]>,
                query(272, "get_firmware_version", 103, 250, "FIRMWARE_VERSION", dsm_read_firmware_version,
                      "firmware_version")),
    with_layout(kLayoutU32, query(274, "get_wifi_internet", 55, 4, "WIFI_INTERNET",
                                  req_read_value<uint32_t, conf_get_wifi_share>, "conf_get_wifi_share")),
    with_layout(kLayoutDsmLinkDataSource, indexed(455, "get_netlink_data_source_ex", 108, 136, "NETLINK_DATA_SOURCE_EX",
                                                  dsm_to_mng_cmd__get_netlink_data_source__parser)),
};
} // namespace

// Binds these rows to the same family descriptor that the forwarded and custom tables use. Paired
// ids need not share a shape: 191 stores the differential output type as a plain word, while 192
// reads it back through an indexed parser. 234 and 455 share one parser, yet they answer under 59
// and 108. Query 216 reads the radio power status that the forwarded power-on and power-off rows
// set, and only on result 1.
const req_table kDsmTable = {&kFamilyDsm, kDsmRows, std::size(kDsmRows)};
