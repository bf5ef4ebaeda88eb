// Device-stream family: direct queries and settings from the data-stream
// module (module 2), answered at once from the configuration.
#include <cstring>
#include <iterator>

#include "cmd_parsers/dsm/dsm_access.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"

namespace
{
#define DSM_QUERY(id, name, aid, alen, an, ...)                                                                        \
    {                                                                                                                  \
        .cmd_id = id, .verb = name, .shape = REQ_QUERY, .answer_id = aid, .answer_len = alen, .answer_name = an,       \
        __VA_ARGS__                                                                                                    \
    }
#define DSM_SET(id, name, rlen, ...)                                                                                   \
    {                                                                                                                  \
        .cmd_id = id, .verb = name, .shape = REQ_SET, .req_len = rlen, .answer_len = 4, __VA_ARGS__                    \
    }
#define DSM_CUSTOM(id, name, rlen, aid, alen, an, fn)                                                                  \
    {                                                                                                                  \
        .cmd_id = id, .verb = name, .shape = REQ_CUSTOM, .req_len = rlen, .answer_id = aid, .answer_len = alen,        \
        .answer_name = an, .parser = fn                                                                                \
    }

const req_row kDsmRows[] = {
    DSM_QUERY(171, "get_3g_band_mode", 37, 4, "3G_BAND_MODE", REQ_READ(uint32_t, conf_get_3g_band_mode)),
    DSM_SET(173, "set_3g_auto_dial", 4, REQ_WRITE(uint32_t, conf_set_3g_auto_dial)),
    DSM_QUERY(174, "get_3g_auto_dial", 31, 4, "3G_AUTO_DIAL", REQ_READ(uint32_t, conf_get_3g_auto_dial)),
    DSM_SET(175, "set_3g_dial_para", 342, REQ_WRITE_REC(conf_gprs_account, conf_set_grps_account)),
    DSM_QUERY(176, "get_3g_dial_para", 32, 342, "3G_DIAL_PARA", REQ_READ(conf_gprs_account, conf_get_grps_account)),
    DSM_SET(182, "set_3g_auto_power_on", 4, REQ_WRITE(uint32_t, conf_set_3g_auto_power_on)),
    DSM_QUERY(183, "get_3g_auto_power_on", 34, 4, "3G_AUTO_POWER_ON", REQ_READ(uint32_t, conf_get_3g_auto_power_on)),
    DSM_SET(186, "set_3g_csd_para", 22, .write = dsm_write_csd_para, .write_name = "conf_set_grps_account"),
    DSM_QUERY(190, "get_pdop_mask", 39, 1, "PDOP_MASK", REQ_READ(int32_t, conf_get_pdop_mask)),
    DSM_SET(191, "set_diff_output_type", 4, REQ_WRITE(uint32_t, conf_set_difference_data_id)),
    DSM_CUSTOM(192, "get_diff_output_type", 4, 41, 4, "DIFF_OUTPUT_TYPE", dsm_to_mng_cmd__get_diff_output_type__parser),
    DSM_QUERY(194, "get_angle_mask", 40, 1, "ANGLE_MASK", REQ_READ(int32_t, conf_get_angle_mask)),
    DSM_QUERY(196, "get_base_position", 38, 28, "BASE_POSITION", REQ_READ(conf_base_position, conf_get_base_position)),
    DSM_QUERY(199, "get_satellite_able", 42, 28, "SATELLITE_ABLE", .read = dsm_read_satellite_able,
              .read_name = "conf_get_satellite_able"),
    DSM_QUERY(200, "get_data_feature", 71, 804, "DATA_FEATURE", .read = dsm_read_data_feature,
              .read_name = "conf_get_sub_info"),
    DSM_QUERY(203, "get_radio_air_baud", 44, 4, "RADIO_AIR_BAUD", REQ_READ(uint32_t, conf_get_radio_air_baud)),
    DSM_QUERY(205, "get_radio_power", 45, 4, "RADIO_POWER", REQ_READ(uint32_t, conf_get_radio_power)),
    DSM_QUERY(207, "get_radio_frequency", 46, 4, "RADIO_FREQUENCY", REQ_READ(float, conf_get_radio_frequence)),
    DSM_QUERY(209, "get_radio_protocol", 47, 4, "RADIO_PROTOCOL", REQ_READ(uint32_t, conf_get_radio_protocol)),
    DSM_QUERY(211, "get_radio_stepper", 48, 4, "RADIO_STEPPER", REQ_READ(uint32_t, conf_get_radio_stepper)),
    DSM_SET(214, "set_radio_auto_power_on", 4, REQ_WRITE(uint32_t, conf_set_radio_auto_power_on)),
    DSM_QUERY(215, "get_radio_auto_power_on", 49, 4, "RADIO_AUTO_POWER_ON",
              REQ_READ(uint32_t, conf_get_radio_auto_power_on)),
    DSM_QUERY(216, "get_radio_power_status", 99, 4, "RADIO_POWER_STATUS", .read = dsm_read_radio_power_status,
              .read_name = "table_get_radio_power_status"),
    DSM_QUERY(217, "get_wifi_mode", 51, 4, "WIFI_MODE", REQ_READ(uint32_t, conf_get_wifi_mode)),
    DSM_SET(219, "set_wifi_ap_para", 48, .write = dsm_write_wifi_ap_para, .write_name = "conf_set_wifi_ap_param"),
    DSM_QUERY(220, "get_wifi_ap_para", 52, 48, "WIFI_AP_PARA", .read = dsm_read_wifi_ap_para,
              .read_name = "conf_get_wifi_ap_param"),
    DSM_SET(223, "set_wifi_auto_power_on", 4, REQ_WRITE(uint32_t, conf_set_wifi_auto_open)),
    DSM_QUERY(224, "get_wifi_auto_power_on", 53, 4, "WIFI_AUTO_POWER_ON", REQ_READ(uint32_t, conf_get_wifi_auto_open)),
    DSM_QUERY(225, "get_wifi_power_status", 54, 4, "WIFI_POWER_STATUS", .read = dsm_read_wifi_power_status,
              .read_name = "table_get_wifi_power_status"),
    DSM_SET(229, "set_netlink_auto_open", 8, .write = dsm_write_link_auto_open,
            .write_name = "conf_set_link_auto_open"),
    DSM_CUSTOM(230, "get_netlink_auto_open", 4, 56, 8, "NETLINK_AUTO_OPEN",
               dsm_to_mng_cmd__get_netlink_auto_open__parser),
    DSM_SET(231, "set_netlink_ip_addr", 64, .write = dsm_write_link_ip_addr, .write_name = "conf_set_link_ip_info"),
    DSM_CUSTOM(232, "get_netlink_ip_addr", 4, 58, 64, "NETLINK_IP_ADDR", dsm_to_mng_cmd__get_netlink_ip_addr__parser),
    DSM_SET(233, "set_netlink_data_source", 136, .write = dsm_write_link_data_source,
            .write_name = "conf_set_link_data_source"),
    DSM_CUSTOM(234, "get_netlink_data_source", 4, 59, 136, "NETLINK_DATA_SOURCE",
               dsm_to_mng_cmd__get_netlink_data_source__parser),
    DSM_SET(235, "set_netlink_account", 76, .write = dsm_write_link_account, .write_name = "conf_set_link_account"),
    DSM_CUSTOM(236, "get_netlink_account", 4, 60, 76, "NETLINK_ACCOUNT", dsm_to_mng_cmd__get_netlink_account__parser),
    DSM_SET(237, "set_netlink_server_type", 8, .write = dsm_write_link_server_type,
            .write_name = "conf_set_link_server_type"),
    DSM_CUSTOM(238, "get_netlink_server_type", 4, 61, 8, "NETLINK_SERVER_TYPE",
               dsm_to_mng_cmd__get_netlink_server_type__parser),
    DSM_CUSTOM(241, "get_record_para", 4, 63, 216, "RECORD_PARA", dsm_to_mng_cmd__get_record_para__parser),
    DSM_SET(242, "set_record_auto_open", 8, .write = dsm_write_record_auto_open,
            .write_name = "conf_set_record_auto_open"),
    DSM_CUSTOM(243, "get_record_auto_open", 4, 64, 8, "RECORD_AUTO_OPEN", dsm_to_mng_cmd__get_record_auto_open__parser),
    DSM_CUSTOM(247, "get_user_uart_baud", 4, 102, 8, "USER_UART_BAUD", dsm_to_mng_cmd__get_user_uart_baud__parser),
    DSM_QUERY(253, "get_hardware_info", 70, 108, "HARDWARE_INFO", .read = dsm_read_hardware_info,
              .read_name = "sys_read_hw_file"),
    DSM_QUERY(271, "get_datalink_mode", 100, 4, "DATALINK_MODE", REQ_READ(uint32_t, conf_get_link_mode)),
    DSM_QUERY(272, "get_firmware_version", 103, 250, "FIRMWARE_VERSION", .read = dsm_read_firmware_version,
              .read_name = "firmware_version"),
    DSM_QUERY(274, "get_wifi_internet", 55, 4, "WIFI_INTERNET", REQ_READ(uint32_t, conf_get_wifi_share)),
    DSM_CUSTOM(455, "get_netlink_data_source_ex", 4, 108, 136, "NETLINK_DATA_SOURCE_EX",
               dsm_to_mng_cmd__get_netlink_data_source__parser),
};
} // namespace

const req_table kDsmTable = {&kFamilyDsm, kDsmRows, std::size(kDsmRows)};
