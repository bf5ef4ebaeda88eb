// Device-stream family: requests forwarded to the module that owns the
// hardware (misc, gnss, file, dsm itself) with their waits.
#include <iterator>

#include "cmd_parsers/dsm/dsm_fwd_hooks.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "framework/vt_module_ids.h"

namespace
{
constexpr uint32_t GNSS = VT_MOD_ID_GNSS;
constexpr uint32_t DSM = VT_MOD_ID_DSM;
constexpr uint32_t MISC = VT_MOD_ID_MISC;
constexpr uint32_t FILE_ = VT_MOD_ID_FILE;

#define NO_WRITE .write = nullptr
#define WRITE_FN(fn, name) .write = fn, .write_name = name
// Setting: request size, the write called when the owner answers 1, owner, wait.
#define DSM_FWD_SET(id, name, rlen, wr, mod, cmd, flen, cname, wt, ...)                                                \
    {                                                                                                                  \
        .cmd_id = id, .verb = name, .shape = REQ_FWD_SET, .req_len = rlen, .answer_len = 4, wr, .owner_mod = mod,      \
        .owner_cmd = cmd, .fwd_len = flen, .owner_cmd_name = cname, .wait = wt, __VA_ARGS__                            \
    }
// Query: the owner's payload relayed with the answer id and size.
#define DSM_FWD_QUERY(id, name, rlen, aid, alen, aname, mod, cmd, flen, cname, wt, ...)                                \
    {                                                                                                                  \
        .cmd_id = id, .verb = name, .shape = REQ_FWD_QUERY, .req_len = rlen, .answer_id = aid, .answer_len = alen,     \
        .answer_name = aname, .owner_mod = mod, .owner_cmd = cmd, .fwd_len = flen, .owner_cmd_name = cname,            \
        .wait = wt, __VA_ARGS__                                                                                        \
    }

const req_row kDsmFwdRows[] = {
    DSM_FWD_SET(172, "set_3g_band_mode", 4, REQ_WRITE(uint32_t, conf_set_3g_band_mode), MISC, 40, 4, "SET_3G_BAND_MODE",
                wait_single(90)),
    DSM_FWD_SET(177, "set_3g_dial_on", 4, NO_WRITE, MISC, 37, 4, "GET_3G_DIAL_STATUS", wait_budget(50, 1800, 50)),
    DSM_FWD_SET(178, "set_3g_dial_off", 4, NO_WRITE, MISC, 35, 4, "SET_3G_PPP_DISCONNECT", wait_budget(50, 1800, 50),
                .after = dsm_after_3g_dial_off),
    DSM_FWD_QUERY(179, "get_3g_dial_status", 4, 33, 12, "3G_DIAL_STATUS", MISC, 37, 4, "GET_3G_DIAL_STATUS",
                  wait_single(80)),
    DSM_FWD_SET(180, "set_3g_power_on", 4, NO_WRITE, MISC, 38, 352, "SET_3G_POWER_ON", wait_budget(50, 1200, 50),
                .build = dsm_build_3g_power_on),
    DSM_FWD_SET(181, "set_3g_power_off", 4, NO_WRITE, MISC, 39, 4, "SET_3G_POWER_OFF", wait_budget(50, 1800, 50)),
    DSM_FWD_QUERY(184, "get_3g_power_status", 4, 35, 4, "3G_POWER_STATUS", MISC, 46, 24, "GET_3G_POWER_STATUS",
                  wait_single(60)),
    DSM_FWD_QUERY(185, "get_3g_signal_intensity", 4, 36, 4, "3G_SIGNAL_INTENSITY", MISC, 42, 4,
                  "GET_3G_SIGNAL_INTENSITY", wait_single(80)),
    DSM_FWD_QUERY(187, "get_wifi_mac", 4, 104, 20, "WIFI_MAC", MISC, 47, 24, "GET_WIFI_MAC", wait_single(80)),
    DSM_FWD_QUERY(188, "get_bt_info", 4, 105, 40, "BT_INFO", MISC, 49, 4, "GET_BT_INFO", wait_single(80)),
    DSM_FWD_SET(189, "set_pdop_mask", 1, REQ_WRITE(int32_t, conf_set_pdop_mask), GNSS, 44, 1, "SET_PDOP_MASK",
                wait_single(80)),
    DSM_FWD_SET(193, "set_angle_mask", 1, REQ_WRITE(int32_t, conf_set_angle_mask), GNSS, 45, 1, "SET_ANGLE_MASK",
                wait_single(80)),
    DSM_FWD_SET(195, "set_base_position", 28, WRITE_FN(dsm_write_base_position, "conf_set_base_position"), GNSS, 43, 28,
                "SET_BASE_POSITION", wait_single(80)),
    DSM_FWD_SET(197, "set_clean_gnss_data", 4, NO_WRITE, GNSS, 41, 4, "SET_CLEAN_GNSS_DATA", wait_single(80)),
    DSM_FWD_SET(198, "set_satellite_able", 28, WRITE_FN(dsm_write_satellite_able, "conf_set_satellite_able"), GNSS, 46,
                28, "SET_SATELLITE_ABLE", wait_single(80)),
    DSM_FWD_QUERY(201, "get_radio_hw_info", 4, 43, 40, "RADIO_HW_INFO", MISC, 58, 4, "GET_RADIO_HW_INFO",
                  wait_single(80)),
    DSM_FWD_SET(202, "set_radio_air_baud", 4, REQ_WRITE(uint32_t, conf_set_radio_air_baud), MISC, 53, 4,
                "SET_RADIO_AIR_BAUD", wait_single(200)),
    DSM_FWD_SET(212, "set_radio_power_on", 4, NO_WRITE, MISC, 59, 4, "SET_RADIO_POWER_ON", wait_single(160),
                .build = dsm_build_radio_power_on, .after = dsm_after_radio_power_on),
    DSM_FWD_SET(213, "set_radio_power_off", 4, NO_WRITE, MISC, 60, 4, "SET_RADIO_POWER_OFF", wait_single(160),
                .after = dsm_after_radio_power_off),
    DSM_FWD_SET(218, "set_wifi_mode", 4, REQ_WRITE(uint32_t, conf_set_wifi_mode), MISC, 63, 48, "SET_WIFI_MODE_AP",
                wait_budget(50, 600, 50), .build = dsm_build_wifi_mode),
    DSM_FWD_SET(221, "set_wifi_power_on", 4, NO_WRITE, MISC, 65, 4, "SET_WIFI_POWER_ON", wait_single(80),
                .build = dsm_build_wifi_power_on),
    DSM_FWD_SET(222, "set_wifi_power_off", 4, NO_WRITE, MISC, 67, 4, "SET_WIFI_POWER_OFF", wait_retry(99, 80)),
    DSM_FWD_QUERY(226, "get_netlink_status", 4, 57, 16, "NETLINK_STATUS", DSM, 75, 4, "GET_NETLINK_STATUS",
                  wait_single(80)),
    DSM_FWD_SET(227, "set_netlink_open", 4, NO_WRITE, DSM, 73, 272, "SET_NETLINK_OPEN", wait_single(80),
                .build = dsm_build_netlink_open),
    DSM_FWD_SET(228, "set_netlink_close", 4, NO_WRITE, DSM, 74, 4, "SET_NETLINK_CLOSE", wait_single(80)),
    DSM_FWD_QUERY(239, "get_netlink_data_source_list", 4, 62, 2048, "NETLINK_DATA_SOURCE_LIST", DSM, 101, 60,
                  "GET_NETLINK_DATA_SOURCE_LIST", wait_budget(10, 160, 10), .build = dsm_build_source_list),
    DSM_FWD_QUERY(244, "get_record_single_status", 4, 66, 36, "RECORD_SINGLE_STATUS", FILE_, 42, 4,
                  "GET_RECORD_SINGLE_STATUS", wait_single(80)),
    DSM_FWD_SET(245, "set_record_ppk_cmd", 154, NO_WRITE, FILE_, 44, 154, "SET_RECORD_PPK_CMD", wait_single(80)),
    {.cmd_id = 246,
     .verb = "set_user_uart_baud",
     .shape = REQ_FWD_SET,
     .req_len = 8,
     .answer_id = 96,
     .answer_len = 4,
     .answer_name = "SET_USER_UART_BAUD_RESULT",
     .write = dsm_write_user_uart_baud,
     .write_name = "conf_set_com_baud",
     .owner_mod = DSM,
     .owner_cmd = 91,
     .fwd_len = 8,
     .owner_cmd_name = "SET_USER_UART_BAUD",
     .wait = wait_single(80)},
    DSM_FWD_SET(248, "set_uart_direct", 4, NO_WRITE, MISC, 80, 4, "SET_DIRECT_MODE", wait_single(80)),
    DSM_FWD_QUERY(249, "get_power_status", 4, 98, 20, "POWER_STATUS", MISC, 73, 4, "GET_POWER_STATUS", wait_single(98)),
    DSM_FWD_SET(252, "set_gsensor_valid_period", 4, NO_WRITE, GNSS, 48, 4, "SET_GSENSOR_VALID_PERIOD", wait_single(80)),
    DSM_FWD_QUERY(262, "get_file_info", 4, 104, 24, "FILE_INFO", FILE_, 36, 4, "GET_FLASH_INFO", wait_single(80),
                  .build = dsm_build_file_info),
    DSM_FWD_SET(273, "set_wifi_internet", 4, REQ_WRITE(uint32_t, conf_set_wifi_share), MISC, 66, 4, "SET_WIFI_INTERNET",
                wait_single(90)),
};
} // namespace

const req_table kDsmFwdTable = {&kFamilyDsm, kDsmFwdRows, std::size(kDsmFwdRows)};
