// Web family: requests from the web interface (module 6), one row each.
#include <iterator>

#include "cmd_parsers/cgi/cgi_access.h"
#include "cmd_parsers/cgi/cgi_members.h"
#include "cmd_parsers/cgi/cgi_payloads.h"
#include "cmd_parsers/req_adapters.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "conf/conf_accessors.h"
#include "conf/conf_channel.h"
#include "conf/conf_usb.h"
#include "framework/vt_module_ids.h"

namespace
{
// Short aliases for the owning module ids, used as the first field of each fwd target so that the
// rows stay on one or two lines.
constexpr uint32_t GNSS = VT_MOD_ID_GNSS, DSM = VT_MOD_ID_DSM, MISC = VT_MOD_ID_MISC, FILE_ = VT_MOD_ID_FILE;

// Row makers, one per shape; the rows below read like the family's tables.
struct rd {
    // Pairs a read function with its spelled name so that one macro argument fills both .read and
    // .read_name of a row.
    req_read_fn fn;
    const char *name;
};
// The write counterpart of rd, filling .write and .write_name. kNoWrite leaves both null, for
// forwarded rows that store nothing locally.
struct wr {
    req_write_fn fn;
    const char *name;
};
// clang-format off
#define RD(T, fn) rd{req_read_value<T, fn>, #fn}
// RD wraps a typed getter in req_read_value<T, fn>, while RDF takes a function that already has
// the req_read_fn shape. Both record #fn as the name, so RD(uint32_t, conf_get_3g_auto_dial)
// yields the name "conf_get_3g_auto_dial".
#define RDF(fn) rd{fn, #fn}
// WR and WRF build write pairs in the same two ways: a typed setter wrapped by req_write_value, or
// a function that already has the req_write_fn shape.
#define WR(T, fn) wr{req_write_value<T, fn>, #fn}
#define WRF(fn) wr{fn, #fn}
// clang-format on
constexpr wr kNoWrite = {nullptr, nullptr};

// Builds a REQ_QUERY row, in which a read function fills the answer. Designated initializers leave
// every unlisted field zero or null, so req_len stays 0 and the request carries no parameter. The
// answer id, length and name describe the reply. For example, row 2 answers with id 31, 4 bytes,
// "3G_AUTO_DIAL", filled by conf_get_3g_auto_dial through the uint32_t read adapter.
constexpr req_row query(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len, const char *name,
                        rd read)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_QUERY,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = name,
            .read = read.fn,
            .read_name = read.name};
}

// A query of one link, server, stream or port named by the request.
constexpr req_row query_of(uint32_t id, const char *verb, uint32_t req_len, uint32_t answer_id, uint32_t answer_len,
                           const char *name, req_parser_fn parser)
{
    // The REQ_CUSTOM shape hands the request to the parser instead of a read function, so the
    // parser sees the req_len selector bytes (4 in most rows, 16 for the port subscription query)
    // and builds the answer itself.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_CUSTOM,
            .req_len = req_len,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = name,
            .parser = parser};
}

// Builds a REQ_SET row: the req_len bytes of the request go to the write function, and the reply
// is a fixed 4 bytes. No answer id or name is set, and no owner module is named, so nothing is
// forwarded.
constexpr req_row setting(uint32_t id, const char *verb, uint32_t req_len, wr write)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_SET,
            .req_len = req_len,
            .answer_len = 4,
            .write = write.fn,
            .write_name = write.name};
}

// A forwarding target: the owning module, its command number, the length of the payload sent to
// it, and that command's name.
struct fwd {
    uint32_t mod;
    uint32_t cmd;
    uint32_t len;
    const char *name;
};

// Builds a REQ_FWD_SET row. It can store the value locally through write, compose the forwarded
// payload through build, and run after once done. The forwarded length can differ from the request
// length. For example, row 7 takes 4 bytes but forwards 342 bytes built by cgi_build_3g_dial_on.
// The answer is always 4 bytes, and answer_id defaults to 0 unless given, as the Bluetooth rows
// give 46.
constexpr req_row fwd_set(uint32_t id, const char *verb, uint32_t req_len, fwd to, req_wait wait, wr write = kNoWrite,
                          req_build_fn build = nullptr, req_after_fn after = nullptr, uint32_t answer_id = 0)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_FWD_SET,
            .req_len = req_len,
            .answer_id = answer_id,
            .answer_len = 4,
            .write = write.fn,
            .write_name = write.name,
            .owner_mod = to.mod,
            .owner_cmd = to.cmd,
            .fwd_len = to.len,
            .owner_cmd_name = to.name,
            .wait = wait,
            .build = build,
            .after = after};
}

// Builds a REQ_FWD_QUERY row. req_len is set to the forwarded length, so the request size and the
// size sent to the owner match. The answer size is independent of both. For example, row 14
// forwards 24 bytes to MISC command 46 and answers 4 bytes under id 36.
constexpr req_row fwd_query(uint32_t id, const char *verb, uint32_t answer_id, uint32_t answer_len, const char *name,
                            fwd to, req_wait wait, req_build_fn build = nullptr)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_FWD_QUERY,
            .req_len = to.len,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .answer_name = name,
            .owner_mod = to.mod,
            .owner_cmd = to.cmd,
            .fwd_len = to.len,
            .owner_cmd_name = to.name,
            .wait = wait,
            .build = build};
}

// Builds a REQ_NOTIFY row, which forwards req_len bytes to the owner and sets no_answer, so the
// web side gets no reply. Rows 153 and 162 both target DSM command 81 with 32 bytes under
// different verbs.
constexpr req_row notify(uint32_t id, const char *verb, fwd to)
{
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_NOTIFY,
            .req_len = to.len,
            .owner_mod = to.mod,
            .owner_cmd = to.cmd,
            .fwd_len = to.len,
            .owner_cmd_name = to.name,
            .no_answer = true};
}

// answer_id 0: the set result 105; answer_len 0 with an answer id: the member's size.
constexpr req_row member(uint32_t id, const char *verb, uint32_t req_len, uint32_t answer_id, uint32_t answer_len,
                         req_parser_fn parser, req_after_fn after = nullptr)
{
    // Builds a REQ_CUSTOM row like query_of, but it also takes an after hook. answer_id and
    // answer_len pass straight through, so the meaning of a zero in either rests on the comment
    // above.
    return {.cmd_id = id,
            .verb = verb,
            .shape = REQ_CUSTOM,
            .req_len = req_len,
            .answer_id = answer_id,
            .answer_len = answer_len,
            .after = after,
            .parser = parser};
}

// Builds a REQ_CUSTOM row with no_answer set and no answer fields. It serves the power-off, reboot
// and data-link-mode requests, whose parsers run without a reply being sent.
constexpr req_row silent(uint32_t id, const char *verb, uint32_t req_len, req_parser_fn parser)
{
    return {.cmd_id = id, .verb = verb, .shape = REQ_CUSTOM, .req_len = req_len, .parser = parser, .no_answer = true};
}

// Used as req_len by the two rows that take an uploaded file, set_config_file and
// set_firmware_update.
constexpr uint32_t kPathReq = 256; // an uploaded file's path, zero-terminated

// One row per web command, keyed by cmd_id. Numbers 27, 28, 152, 159 and 161 have no row. Row 138
// is written out by hand because setting() fills no owner fields, yet set_language forwards 8
// bytes to UI command 49. Row 169 takes 104 bytes but forwards 128 to FILE command 33, the same
// target as set_antenna_info, with cgi_build_oem_antenna composing the larger payload. The wait
// arguments are passed to the engine as given. The reserved rows carry only an id, a verb and
// REQ_NO_PARSER.
const req_row kCgiRows[] = {
    // --- modem
    setting(1, "set_3g_auto_dial", 4, WR(uint32_t, conf_set_3g_auto_dial)),
    query(2, "get_3g_auto_dial", 31, 4, "3G_AUTO_DIAL", RD(uint32_t, conf_get_3g_auto_dial)),
    setting(3, "set_3g_dial_para", 342, WRF(cgi_write_gprs_account)),
    query(4, "get_3g_dial_para", 32, 342, "3G_DIAL_PARA", RD(conf_gprs_account, conf_get_grps_account)),
    fwd_set(5, "set_3g_band_mode", 4, {MISC, 40, 4, "SET_3G_BAND_MODE"}, wait_single(90),
            WR(uint32_t, conf_set_3g_band_mode)),
    query(6, "get_3g_band_mode", 33, 4, "3G_BAND_MODE", RD(uint32_t, conf_get_3g_band_mode)),
    fwd_set(7, "set_3g_dial_on", 4, {MISC, 34, 342, "SET_3G_PPP_CONNECT"}, wait_budget5(20, 620, 20, 20, 5), kNoWrite,
            cgi_build_3g_dial_on),
    fwd_set(8, "set_3g_dial_off", 4, {MISC, 35, 4, "SET_3G_PPP_DISCONNECT"}, wait_budget5(99, 1800, 20, 20, 5)),
    fwd_query(9, "get_3g_dial_status", 34, 12, "3G_DIAL_STATUS", {MISC, 37, 4, "GET_3G_DIAL_STATUS"}, wait_single(90)),
    fwd_set(10, "set_3g_power_on", 4, {MISC, 38, 352, "SET_3G_POWER_ON"}, wait_budget(50, 600, 50), kNoWrite,
            cgi_build_3g_power_on),
    fwd_set(11, "set_3g_power_off", 4, {MISC, 39, 4, "SET_3G_POWER_OFF"}, wait_budget(50, 1800, 50)),
    setting(12, "set_3g_auto_power_on", 4, WR(uint32_t, conf_set_3g_auto_power_on)),
    query(13, "get_3g_auto_power_on", 35, 4, "3G_AUTO_POWER_ON", RD(uint32_t, conf_get_3g_auto_power_on)),
    fwd_query(14, "get_3g_power_status", 36, 4, "3G_POWER_STATUS", {MISC, 46, 24, "GET_3G_POWER_STATUS"},
              wait_single(80)),
    fwd_query(15, "get_3g_serve_type", 37, 20, "3G_SERVE_TYPE", {MISC, 41, 4, "GET_3G_SERVE_TYPE"}, wait_single(80)),
    fwd_query(16, "get_3g_signal_intensity", 38, 4, "3G_SIGNAL_INTENSITY", {MISC, 42, 4, "GET_3G_SIGNAL_INTENSITY"},
              wait_single(80)),
    fwd_query(17, "get_3g_imei", 39, 20, "3G_IMEI", {MISC, 43, 4, "GET_3G_IMEI"}, wait_single(99)),
    fwd_query(18, "get_3g_sim_status", 40, 4, "3G_SIM_STATUS", {MISC, 44, 4, "GET_3G_SIM_STATUS"}, wait_single(80)),
    fwd_query(19, "get_3g_status", 41, 80, "3G_STATUS", {MISC, 45, 4, "GET_3G_STATUS"}, wait_single(99)),
    // --- Bluetooth
    fwd_query(20, "get_bt_info", 45, 40, "BT_INFO", {MISC, 49, 4, "GET_BT_INFO"}, wait_single(80)),
    fwd_set(21, "set_bt_visible", 4, {MISC, 51, 4, "SET_BT_VISIBLE"}, wait_single(80),
            WR(uint32_t, conf_set_bluetooth_visible), nullptr, nullptr, 46),
    fwd_set(22, "set_bt_pin", 20, {MISC, 52, 20, "SET_BT_PIN"}, wait_single(80), WRF(cgi_write_bt_pin),
            cgi_build_bt_pin, nullptr, 46),
    query(23, "get_bt_visible", 43, 4, "BT_VISIBLE", RD(uint32_t, conf_get_bluetooth_visible)),
    query(24, "get_bt_pin", 44, 20, "BT_PIN", RDF(cgi_read_bt_pin)),
    // --- GNSS
    fwd_set(25, "set_pdop_mask", 1, {GNSS, 44, 1, "SET_PDOP_MASK"}, wait_single(80), WR(int32_t, conf_set_pdop_mask)),
    query(26, "get_pdop_mask", 48, 1, "PDOP_MASK", RD(int32_t, conf_get_pdop_mask)),
    fwd_set(29, "set_angle_mask", 1, {GNSS, 45, 1, "SET_ANGLE_MASK"}, wait_single(80),
            WR(int32_t, conf_set_angle_mask)),
    query(30, "get_angle_mask", 49, 1, "ANGLE_MASK", RD(int32_t, conf_get_angle_mask)),
    fwd_set(31, "set_base_position", 28, {GNSS, 43, 28, "SET_BASE_POSITION"}, wait_single(80),
            WRF(cgi_write_base_position)),
    query(32, "get_base_position", 47, 28, "BASE_POSITION", RD(conf_base_position, conf_get_base_position)),
    fwd_set(33, "set_clean_gnss_data", 4, {GNSS, 41, 4, "SET_CLEAN_GNSS_DATA"}, wait_single(80)),
    fwd_set(34, "set_satellite_able", 28, {GNSS, 46, 28, "SET_SATELLITE_ABLE"}, wait_single(80),
            WRF(cgi_write_satellite_able)),
    query(35, "get_satellite_able", 51, 28, "SATELLITE_ABLE", RDF(cgi_read_satellite_able)),
    member(36, "change_20_50_set", 4, 2, 4, cgi_to_mng_cmd__change_20_50_set__parser, cgi_after_change_20_50_set),
    query(37, "get_signal_tracking_status", 52, 80, "SIGNAL_TRACKING_STATUS", RDF(cgi_read_signal_tracking)),
    fwd_set(38, "set_signal_tracking_status", 80, {GNSS, 47, 80, "SET_SIGNAL_TRACKING_STATUS"}, wait_single(80),
            WRF(cgi_write_signal_tracking)),
    // --- radio
    fwd_query(39, "get_radio_hw_info", 53, 40, "RADIO_HW_INFO", {MISC, 58, 4, "GET_RADIO_HW_INFO"}, wait_single(80)),
    fwd_set(40, "set_radio_air_baud", 4, {MISC, 53, 4, "SET_RADIO_AIR_BAUD"}, wait_single(99),
            WR(uint32_t, conf_set_radio_air_baud)),
    fwd_set(41, "set_radio_power", 4, {MISC, 54, 4, "SET_RADIO_POWER"}, wait_retry(80, 99),
            WR(uint32_t, conf_set_radio_power)),
    fwd_set(42, "set_radio_frequency", 4, {MISC, 55, 4, "SET_RADIO_FREQUENCY"}, wait_retry(80, 80),
            WR(float, conf_set_radio_frequence)),
    query(43, "get_radio_air_baud", 54, 4, "RADIO_AIR_BAUD", RD(uint32_t, conf_get_radio_air_baud)),
    query(44, "get_radio_power", 55, 4, "RADIO_POWER", RD(uint32_t, conf_get_radio_power)),
    query(45, "get_radio_frequency", 56, 4, "RADIO_FREQUENCY", RD(float, conf_get_radio_frequence)),
    fwd_set(46, "set_radio_protocol", 4, {MISC, 56, 4, "SET_RADIO_PROTOCOL"}, wait_retry(80, 99),
            WR(uint32_t, conf_set_radio_protocol)),
    query(47, "get_radio_protocol", 57, 4, "RADIO_PROTOCOL", RD(uint32_t, conf_get_radio_protocol)),
    fwd_set(48, "set_radio_stepper", 4, {MISC, 57, 4, "SET_RADIO_STEPPER"}, wait_retry(80, 99),
            WR(uint32_t, conf_set_radio_stepper)),
    query(49, "get_radio_stepper", 58, 4, "RADIO_STEPPER", RD(uint32_t, conf_get_radio_stepper)),
    fwd_set(50, "set_radio_power_on", 4, {MISC, 59, 4, "SET_RADIO_POWER_ON"}, wait_single(50), kNoWrite,
            cgi_build_radio_power_on, cgi_after_radio_power_on),
    fwd_set(51, "set_radio_power_off", 4, {MISC, 60, 4, "SET_RADIO_POWER_OFF"}, wait_single(80), kNoWrite, nullptr,
            cgi_after_radio_power_off),
    setting(52, "set_radio_auto_power_on", 4, WR(uint32_t, conf_set_radio_auto_power_on)),
    query(53, "get_radio_auto_power_on", 59, 4, "RADIO_AUTO_POWER_ON", RD(uint32_t, conf_get_radio_auto_power_on)),
    query(54, "get_radio_power_status", 60, 4, "RADIO_POWER_STATUS", RDF(cgi_read_radio_power_status)),
    query(55, "get_radio_channel", 61, 4, "RADIO_CHANNEL", RD(uint32_t, conf_get_radio_channel)),
    setting(56, "set_radio_channel", 4, WR(uint32_t, conf_set_radio_channel)),
    // --- Wi-Fi
    fwd_query(57, "get_wifi_mac", 42, 20, "WIFI_MAC", {MISC, 47, 24, "GET_WIFI_MAC"}, wait_single(80)),
    query(58, "get_wifi_mode", 63, 4, "WIFI_MODE", RD(uint32_t, conf_get_wifi_mode)),
    fwd_set(59, "set_wifi_mode", 4, {MISC, 63, 48, "SET_WIFI_MODE_AP"}, wait_budget(50, 600, 50),
            WR(uint32_t, conf_set_wifi_mode), cgi_build_wifi_mode),
    setting(60, "set_wifi_ap_para", 48, WRF(cgi_write_wifi_ap)),
    query(61, "get_wifi_ap_para", 64, 48, "WIFI_AP_PARA", RDF(cgi_read_wifi_ap)),
    fwd_set(62, "set_wifi_power_on", 4, {MISC, 65, 4, "SET_WIFI_POWER_ON"}, wait_single(90), kNoWrite,
            cgi_build_wifi_power_on, cgi_after_wifi_power_on),
    fwd_set(63, "set_wifi_power_off", 4, {MISC, 67, 4, "SET_WIFI_POWER_OFF"}, wait_single(80), kNoWrite, nullptr,
            cgi_after_wifi_power_off),
    setting(64, "set_wifi_auto_power_on", 4, WR(uint32_t, conf_set_wifi_auto_open)),
    fwd_set(65, "set_wifi_internet", 4, {MISC, 66, 4, "SET_WIFI_INTERNET"}, wait_single(90),
            WR(uint32_t, conf_set_wifi_share)),
    query(66, "get_wifi_internet", 62, 4, "WIFI_INTERNET", RD(uint32_t, conf_get_wifi_share)),
    query(67, "get_wifi_auto_power_on", 65, 4, "WIFI_AUTO_POWER_ON", RD(uint32_t, conf_get_wifi_auto_open)),
    query(68, "get_wifi_power_status", 66, 4, "WIFI_POWER_STATUS", RDF(cgi_read_wifi_power_status)),
    fwd_set(69, "set_wifi_station_opera", 136, {MISC, 69, 136, "SET_WIFI_STATION_OPERA"}, wait_budget(50, 600, 50),
            kNoWrite, nullptr, nullptr, 67),
    // --- network link and net server
    fwd_query(70, "get_netlink_status", 69, 16, "NETLINK_STATUS", {DSM, 75, 4, "GET_NETLINK_STATUS"}, wait_single(80)),
    fwd_set(71, "set_netlink_open", 4, {DSM, 73, 272, "SET_NETLINK_OPEN"}, wait_single(80), kNoWrite,
            cgi_build_netlink_open),
    fwd_set(72, "set_netlink_close", 4, {DSM, 74, 4, "SET_NETLINK_CLOSE"}, wait_single(80)),
    setting(73, "set_netlink_auto_open", 8, WRF(cgi_write_link_auto_open)),
    query_of(74, "get_netlink_auto_open", 4, 68, 8, "NETLINK_AUTO_OPEN", cgi_query_link_auto_open),
    setting(75, "set_netlink_ip_addr", 64, WRF(cgi_write_link_ip)),
    query_of(76, "get_netlink_ip_addr", 4, 70, 64, "NETLINK_IP_ADDR", cgi_query_link_ip),
    setting(77, "set_netlink_data_source", 136, WRF(cgi_write_link_source)),
    query_of(78, "get_netlink_data_source", 4, 71, 136, "NETLINK_DATA_SOURCE", cgi_query_link_source),
    setting(79, "set_netlink_account", 76, WRF(cgi_write_link_account)),
    query_of(80, "get_netlink_account", 4, 72, 76, "NETLINK_ACCOUNT", cgi_query_link_account),
    setting(81, "set_netlink_server_type", 8, WRF(cgi_write_link_server_type)),
    query_of(82, "get_netlink_server_type", 4, 73, 8, "NETLINK_SERVER_TYPE", cgi_query_link_server_type),
    fwd_query(83, "get_netlink_data_source_list", 74, CGI_SOURCE_LIST_MAX, "NETLINK_DATA_SOURCE_LIST",
              {DSM, 101, 60, "GET_NETLINK_DATA_SOURCE_LIST"}, wait_budget(10, 160, 10), cgi_build_source_list),
    fwd_query(84, "get_netserver_status", 75, 8, "NETSERVER_STATUS", {DSM, 78, 4, "GET_NETSERVER_STATUS"},
              wait_single(80)),
    fwd_set(85, "set_netserver_open", 4, {DSM, 76, 228, "SET_NETSERVER_OPEN"}, wait_single(80), kNoWrite,
            cgi_build_netserver_open),
    fwd_set(86, "set_netserver_close", 4, {DSM, 77, 4, "SET_NETSERVER_CLOSE"}, wait_single(80)),
    setting(87, "set_netserver_auto_open", 8, WRF(cgi_write_netserver_auto_open)),
    query_of(88, "get_netserver_auto_open", 4, 76, 8, "NETSERVER_AUTO_OPEN", cgi_query_netserver_auto_open),
    setting(89, "set_netserver_para", 228, WRF(cgi_write_netserver)),
    query_of(90, "get_netserver_para", 4, 77, 228, "NETSERVER_PARA", cgi_query_netserver),
    // --- recording
    setting(91, "set_record_para", 212, WRF(cgi_write_record_para)),
    query_of(92, "get_record_para", 4, 79, 212, "RECORD_PARA", cgi_query_record_para),
    setting(93, "set_record_auto_open", 8, WRF(cgi_write_record_auto_open)),
    query_of(94, "get_record_auto_open", 4, 80, 8, "RECORD_AUTO_OPEN", cgi_query_record_auto_open),
    fwd_query(95, "get_record_single_status", 82, 36, "RECORD_SINGLE_STATUS",
              {FILE_, 42, 4, "GET_RECORD_SINGLE_STATUS"}, wait_single(80)),
    setting(96, "set_record_ftp_push_server", 112, WRF(cgi_write_ftp_push_server)),
    query_of(97, "get_record_ftp_push_server", 4, 83, 112, "RECORD_FTP_PUSH_SERVER", cgi_query_ftp_push_server),
    query(98, "get_ftp_push_log", 84, 1032, "FTP_PUSH_LOG", RDF(cgi_read_push_log)),
    fwd_set(99, "clean_ftp_push_log", 4, {FILE_, 38, 4, "CLEAN_FTP_PUSH_LOG"}, wait_single(80)),
    fwd_set(100, "clean_record_data", 4, {FILE_, 39, 4, "CLEAN_RECORD_DATA"}, wait_single(80)),
    fwd_set(101, "set_file_base_info", 40, {FILE_, 35, 40, "SET_FILE_BASE_INFO"}, wait_single(80),
            WRF(cgi_write_file_base_info)),
    query(102, "get_file_base_info", 85, 40, "FILE_BASE_INFO", RDF(cgi_read_file_base_info)),
    // --- ports, sensor, Ethernet
    fwd_set(103, "set_user_uart_baud", 8, {DSM, 91, 8, "SET_USER_UART_BAUD"}, wait_single(80), WRF(cgi_write_com_baud)),
    query_of(104, "get_user_uart_baud", 4, 111, 8, "USER_UART_BAUD", cgi_query_com_baud),
    fwd_set(105, "set_uart_direct", 4, {MISC, 76, 4, "SET_UART_DIRECT"}, wait_single(80)),
    member(106, "send_ptu_echo_command", sizeof(conf_ptu_info_domestic), 117, 8,
           cgi_to_mng_cmd__send_ptu_echo_command__parser),
    member(107, "get_ptu_status", 4, 118, 0, cgi_to_mng_cmd__get_ptu_status__parser),
    member(108, "set_eth_auto_ip", 4, 78, 4, cgi_to_mng_cmd__set_eth_auto_ip__parser),
    member(109, "set_eth_ip", 20, 0, 4, cgi_to_mng_cmd__set_eth_ip__parser),
    query(110, "get_eth_ip", 104, 20, "ETH_IP", RDF(cgi_read_eth_ip)),
    fwd_query(111, "get_eth_status", 103, 4, "ETH_STATUS", {MISC, 71, 4, "GET_ETH_STATUS"}, wait_single(80)),
    member(112, "sub_gnss_data_for_dsm", 16, 0, 4, cgi_to_mng_cmd__sub_gnss_data_for_dsm__parser),
    query_of(113, "get_sub_gnss_data_for_dsm", 16, 115, 16, "SUB_GNSS_DATA_FOR_DSM", cgi_query_port_sub),
    // --- power
    silent(114, "set_power_off", 4, cgi_to_mng_cmd__set_power_off__parser),
    fwd_query(115, "get_power_status", 106, 20, "POWER_STATUS", {MISC, 73, 4, "GET_POWER_STATUS"}, wait_single(98)),
    silent(116, "set_reboot_system", 4, cgi_to_mng_cmd__set_reboot_system__parser),
    // --- mail alerts, web and FTP servers
    setting(117, "set_mail_alert_able", 4, WR(uint32_t, conf_set_mail_alert_enable)),
    query(118, "get_mail_alert_able", 87, 4, "MAIL_ALERT_ABLE", RD(uint32_t, conf_get_mail_alert_enable)),
    setting(119, "set_mail_alert_address", 300, WRF(cgi_write_mail_alert_addr)),
    query(120, "get_mail_alert_address", 88, 300, "MAIL_ALERT_ADDRESS", RDF(cgi_read_mail_alert_addr)),
    setting(121, "set_ftp_encrypt", 40, WRF(cgi_write_ftp_encrypt)),
    query(122, "get_ftp_encrypt", 89, 40, "FTP_ENCRYPT", RDF(cgi_read_ftp_encrypt)),
    setting(123, "set_https_able", 4, WR(uint32_t, conf_set_https_enable)),
    query(124, "get_https_able", 90, 4, "HTTPS_ABLE", RD(uint32_t, conf_get_https_enable)),
    member(125, "set_http_port", 4, 0, 4, cgi_to_mng_cmd__set_http_port__parser, cgi_after_set_http_port),
    query(126, "get_http_port", 91, 2, "HTTP_PORT", RD(uint16_t, conf_get_http_port)),
    setting(127, "set_https_port", 2, WR(uint16_t, conf_set_https_port)),
    query(128, "get_https_port", 92, 2, "HTTPS_PORT", RD(uint16_t, conf_get_https_port)),
    setting(129, "set_eth_direct_able", 4, WR(uint32_t, conf_set_eth_driect_enable)),
    query(130, "get_eth_direct_able", 93, 4, "ETH_DIRECT_ABLE", RD(uint32_t, conf_get_eth_direct_enable)),
    setting(131, "set_eth_direct_addr", 4, WR(uint32_t, conf_set_eth_direct_ip)),
    query(132, "get_eth_direct_addr", 94, 4, "ETH_DIRECT_ADDR", RD(uint32_t, conf_get_eth_direct_ip)),
    fwd_set(133, "set_board_net_on", 4, {MISC, 81, 4, "SET_BOARD_NET_ON"}, wait_budget5(99, 100, 20, 20, 5)),
    // --- configuration file, system
    member(134, "get_config_file", 0, 109, 100, cgi_to_mng_cmd__get_config_file__parser),
    member(135, "set_config_file", kPathReq, 0, 4, cgi_to_mng_cmd__set_config_file__parser, cgi_after_set_config_file),
    member(136, "set_resume_factory", 0, 0, 4, cgi_to_mng_cmd__set_resume_factory__parser,
           cgi_after_set_resume_factory),
    query(137, "get_firmware_version", 110, 250, "FIRMWARE_VERSION", RDF(cgi_read_firmware_version)),
    {.cmd_id = 138,
     .verb = "set_language",
     .shape = REQ_SET,
     .req_len = 4,
     .answer_len = 4,
     REQ_WRITE(uint32_t, conf_set_language),
     .owner_mod = VT_MOD_ID_UI,
     .owner_cmd = 49,
     .fwd_len = 8},
    query(139, "get_language", 107, 4, "LANGUAGE", RD(uint32_t, conf_get_language)),
    query(140, "get_system_time", 112, 12, "SYSTEM_TIME", RDF(cgi_read_system_time)),
    query(141, "get_system_run_time", 113, 12, "SYSTEM_RUN_TIME", RDF(cgi_read_run_time)),
    query(142, "get_disk_info", 114, 20, "DISK_INFO", RDF(cgi_read_disk_info)),
    fwd_set(143, "set_antenna_info", 128, {FILE_, 33, 128, "SET_ANTENNA_INFO"}, wait_single(80),
            WRF(cgi_write_antenna_info)),
    query(144, "get_antenna_info", 116, 112, "ANTENNA_INFO", RDF(cgi_read_antenna_info)),
    query(145, "get_hardware_info", 97, 108, "HARDWARE_INFO", RDF(cgi_read_hardware_info)),
    member(146, "set_firmware_update", kPathReq, 0, 4, cgi_to_mng_cmd__set_firmware_update__parser),
    query(147, "get_system_log_file", 98, 104, "SYSTEM_LOG_FILE", RDF(cgi_read_log_file)),
    query(148, "get_satellite_type_enable", 95, 20, "SATELLITE_TYPE_ENABLE", RDF(cgi_read_satellite_type)),
    setting(149, "set_satellite_type_enable", 20, WRF(cgi_write_satellite_type)),
    query(150, "get_signal_to_noise_ratio", 95, 12, "SIGNAL_TO_NOISE_RATIO", RDF(cgi_read_snr)),
    setting(151, "set_signal_to_noise_ratio", 12, WRF(cgi_write_snr)),
    notify(153, "tcp_client_config", {DSM, 81, 32, "SET_TCP_CLIENT"}),
    // Registered without a parser function.
    {.cmd_id = 154, .verb = "reserved_154", .shape = REQ_NO_PARSER},
    {.cmd_id = 155, .verb = "reserved_155", .shape = REQ_NO_PARSER},
    {.cmd_id = 156, .verb = "reserved_156", .shape = REQ_NO_PARSER},
    {.cmd_id = 157, .verb = "reserved_157", .shape = REQ_NO_PARSER},
    notify(158, "set_netlink_output", {GNSS, 38, 12, "SUB_NETLINK_OUTPUT"}),
    fwd_query(160, "get_mnt_point", 101, 2048, "MNT_POINT", {DSM, 86, 76, "GET_MNT_POINT"}, wait_single(80)),
    notify(162, "set_tcp_client", {DSM, 81, 32, "SET_TCP_CLIENT"}),
    silent(163, "set_datalink_mode", 4, cgi_to_mng_cmd__set_datalink_mode__parser),
    query(164, "get_datalink_mode", 108, 4, "DATALINK_MODE", RD(uint32_t, conf_get_link_mode)),
    fwd_set(165, "set_direct_mode", 4, {MISC, 80, 4, "SET_DIRECT_MODE"}, wait_single(80)),
    query(166, "get_usb_storage_access", 119, 4, "USB_STORAGE_ACCESS", RD(uint32_t, conf_get_usb_storage_access)),
    setting(167, "set_usb_storage_access", 4, WR(uint32_t, conf_set_usb_storage_access)),
    query(168, "get_oem_config", 121, 104, "OEM_CONFIG", RDF(cgi_read_oem_config)),
    fwd_set(169, "set_oem_config", 104, {FILE_, 33, 128, "SET_ANTENNA_INFO"}, wait_single(80),
            WRF(cgi_write_oem_config), cgi_build_oem_antenna, nullptr, 121),
    setting(170, "set_oem_clean", 0, WRF(cgi_write_oem_clean)),
};
} // namespace

// Binds the family descriptor to its rows. std::size counts the array at compile time, so adding
// or removing a row needs no separate count edit.
const req_table kCgiTable = {&kFamilyCgi, kCgiRows, std::size(kCgiRows)};
