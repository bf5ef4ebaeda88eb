// Device-stream family: requests forwarded to the module that owns the
// hardware (misc, gnss, file, dsm itself) with their waits.
#include <iterator>

#include "cmd_parsers/dsm/dsm_fwd_hooks.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_layouts.h"
#include "cmd_parsers/req_netlink.h"
#include "cmd_parsers/req_power_status.h"
#include "cmd_parsers/req_rows.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "framework/vt_module_ids.h"

namespace
{
// Short aliases of the owner module ids keep each row entry compact. FILE_ has an underscore
// because FILE already names the C stdio type.
constexpr uint32_t GNSS = VT_MOD_ID_GNSS;
constexpr uint32_t DSM = VT_MOD_ID_DSM;
constexpr uint32_t MISC = VT_MOD_ID_MISC;
// Rows whose owner is DSM forward to the data-stream module itself.
constexpr uint32_t FILE_ = VT_MOD_ID_FILE;

// Query: the owner's payload relayed with the answer id and size.
constexpr req_row fwd_query_word(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len,
                                 const char *answer_name, fwd o, req_wait wait, req_build_fn build = nullptr)
{
    // Every query built here takes a 4-byte request word and answers with answer_id and
    // answer_len. The fwd record is spread into the owner module, the owner command, the forwarded
    // length and the command's name. build stays null unless the row passes a payload builder.
    // Fields not named keep their member defaults, or zero where none is given.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_FWD_QUERY,
            .req_len = 4,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = answer_name,
            .owner_mod = o.mod,
            .owner_cmd = o.cmd,
            .fwd_len = o.len,
            .owner_cmd_name = o.name,
            .wait = wait,
            .build = build};
}

// Each fwd record reads {module, owner command, forwarded length, name}. Where a row has a
// builder, the forwarded length equals the builder's record size: 352 for 180 (dsm_3g_power_on),
// 272 for 227 (dsm_netlink_open), 60 for 239 (dsm_source_list_ask) and 48 for 218
// (dsm_wifi_mode_ap). The builder can replace the named command: 218 names 63, yet client mode
// goes out as 64 with a 4-byte flag, and 262 names 36, yet any step other than 0 goes out as 37.
// When a builder's record changes, its row's length must change with it.
const req_row kDsmFwdRows[] = {
    fwd_set(172, "set_3g_band_mode", 4, {MISC, 40, 4, "SET_3G_BAND_MODE"}, wait_single(90),
            {req_write_value<uint32_t, conf_set_3g_band_mode>, "conf_set_3g_band_mode"}),
    // Dial on is the chain: the dial status, then connect unless on line.
    {.cmd_id = 177,
     .verb = "set_3g_dial_on",
     .shape = REQ_CUSTOM,
     .req_len = 4,
     .answer_len = 4,
     .owner_mod = MISC,
     .owner_cmd = 37,
     .fwd_len = 4,
     .owner_cmd_name = "GET_3G_DIAL_STATUS",
     .wait = wait_budget(50, 1800, 50),
     .parser = dsm_set_3g_dial_on,
     .modem_change = true},
    modem_change(fwd_set(178, "set_3g_dial_off", 4, {MISC, 35, 4, "SET_3G_PPP_DISCONNECT"}, wait_budget(50, 1800, 50),
                         kNoWrite, nullptr, req_after_3g_dial_off)),
    fwd_query_word(179, "get_3g_dial_status", 33, 12, "3G_DIAL_STATUS", {MISC, 37, 4, "GET_3G_DIAL_STATUS"},
                   wait_single(80)),
    modem_change(fwd_set(180, "set_3g_power_on", 4, {MISC, 38, 352, "SET_3G_POWER_ON"}, wait_budget(50, 1200, 50),
                         kNoWrite, dsm_build_3g_power_on)),
    modem_change(
        fwd_set(181, "set_3g_power_off", 4, {MISC, 39, 4, "SET_3G_POWER_OFF"}, wait_budget(50, 1800, 50), kNoWrite)),
    with_layout(kLayoutU32, fwd_query_word(184, "get_3g_power_status", 35, 4, "3G_POWER_STATUS",
                                           {MISC, 46, 24, "GET_3G_POWER_STATUS"}, wait_single(60))),
    with_layout(kLayoutU32, fwd_query_word(185, "get_3g_signal_intensity", 36, 4, "3G_SIGNAL_INTENSITY",
                                           {MISC, 42, 4, "GET_3G_SIGNAL_INTENSITY"}, wait_single(80))),
    fwd_query_word(187, "get_wifi_mac", 104, 20, "WIFI_MAC", {MISC, 47, 24, "GET_WIFI_MAC"}, wait_single(80)),
    fwd_query_word(188, "get_bt_info", 105, 40, "BT_INFO", {MISC, 49, 4, "GET_BT_INFO"}, wait_single(80)),
    fwd_set(189, "set_pdop_mask", 1, {GNSS, 44, 1, "SET_PDOP_MASK"}, wait_single(80),
            {req_write_value<int32_t, conf_set_pdop_mask>, "conf_set_pdop_mask"}),
    fwd_set(193, "set_angle_mask", 1, {GNSS, 45, 1, "SET_ANGLE_MASK"}, wait_single(80),
            {req_write_value<int32_t, conf_set_angle_mask>, "conf_set_angle_mask"}),
    fwd_set(195, "set_base_position", 28, {GNSS, 43, 28, "SET_BASE_POSITION"}, wait_single(80),
            {dsm_write_base_position, "conf_set_base_position"}),
    fwd_set(197, "set_clean_gnss_data", 4, {GNSS, 41, 4, "SET_CLEAN_GNSS_DATA"}, wait_single(80), kNoWrite),
    fwd_set(198, "set_satellite_able", 28, {GNSS, 46, 28, "SET_SATELLITE_ABLE"}, wait_single(80),
            {dsm_write_satellite_able, "conf_set_satellite_able"}),
    fwd_query_word(201, "get_radio_hw_info", 43, 40, "RADIO_HW_INFO", {MISC, 58, 4, "GET_RADIO_HW_INFO"},
                   wait_single(80)),
    fwd_set(202, "set_radio_air_baud", 4, {MISC, 53, 4, "SET_RADIO_AIR_BAUD"}, wait_single(200),
            {req_write_value<uint32_t, conf_set_radio_air_baud>, "conf_set_radio_air_baud"}),
    fwd_set(212, "set_radio_power_on", 4, {MISC, 59, 4, "SET_RADIO_POWER_ON"}, wait_single(160), kNoWrite,
            req_build_radio_power_on, dsm_after_radio_power_on),
    fwd_set(213, "set_radio_power_off", 4, {MISC, 60, 4, "SET_RADIO_POWER_OFF"}, wait_single(160), kNoWrite, nullptr,
            dsm_after_radio_power_off),
    fwd_set(218, "set_wifi_mode", 4, {MISC, 63, 48, "SET_WIFI_MODE_AP"}, wait_budget(50, 600, 50),
            {req_write_value<uint32_t, conf_set_wifi_mode>, "conf_set_wifi_mode"}, dsm_build_wifi_mode),
    fwd_set(221, "set_wifi_power_on", 4, {MISC, 65, 4, "SET_WIFI_POWER_ON"}, wait_single(80), kNoWrite,
            req_build_wifi_power_on, req_after_wifi_power_on),
    fwd_set(222, "set_wifi_power_off", 4, {MISC, 67, 4, "SET_WIFI_POWER_OFF"}, wait_retry(99, 80), kNoWrite, nullptr,
            req_after_wifi_power_off),
    fwd_query_word(226, "get_netlink_status", 57, 16, "NETLINK_STATUS", {DSM, 75, 4, "GET_NETLINK_STATUS"},
                   wait_single(80)),
    fwd_set(227, "set_netlink_open", 4, {DSM, 73, 272, "SET_NETLINK_OPEN"}, wait_single(80), kNoWrite,
            dsm_build_netlink_open, req_after_netlink_open),
    fwd_set(228, "set_netlink_close", 4, {DSM, 74, 4, "SET_NETLINK_CLOSE"}, wait_single(80), kNoWrite),
    fwd_query_word(239, "get_netlink_data_source_list", 62, 2048, "NETLINK_DATA_SOURCE_LIST",
                   {DSM, 101, 60, "GET_NETLINK_DATA_SOURCE_LIST"}, wait_budget(10, 160, 10), dsm_build_source_list),
    fwd_query_word(244, "get_record_single_status", 66, 36, "RECORD_SINGLE_STATUS",
                   {FILE_, 42, 4, "GET_RECORD_SINGLE_STATUS"}, wait_single(80)),
    fwd_set(245, "set_record_ppk_cmd", 154, {FILE_, 44, 154, "SET_RECORD_PPK_CMD"}, wait_single(80), kNoWrite),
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
    fwd_set(248, "set_uart_direct", 4, {MISC, 80, 4, "SET_DIRECT_MODE"}, wait_single(80), kNoWrite),
    fwd_query_word(249, "get_power_status", 98, 20, "POWER_STATUS", {MISC, 73, 4, "GET_POWER_STATUS"}, wait_single(98)),
    fwd_set(252, "set_gsensor_valid_period", 4, {GNSS, 48, 4, "SET_GSENSOR_VALID_PERIOD"}, wait_single(80), kNoWrite),
    fwd_query_word(262, "get_file_info", 104, 24, "FILE_INFO", {FILE_, 36, 4, "GET_FLASH_INFO"}, wait_single(80),
                   dsm_build_file_info),
    fwd_set(273, "set_wifi_internet", 4, {MISC, 66, 4, "SET_WIFI_INTERNET"}, wait_single(90),
            {req_write_value<uint32_t, conf_set_wifi_share>, "conf_set_wifi_share"}),
};
} // namespace

// Binds the forwarded rows to the device-stream family. std::size takes the count from the array,
// so adding or removing a row needs no other edit here. Row 177 is written out in full because it
// is custom: its owner fields name the dial-status query that dsm_set_3g_dial_on works with. Row
// 246 is written out in full so it can carry answer id 96 and its answer name. It takes an 8-byte
// {port, baud} request, stored through dsm_write_user_uart_baud and forwarded whole.
const req_table kDsmFwdTable = {&kFamilyDsm, kDsmFwdRows, std::size(kDsmFwdRows)};
