// String <-> code tables of the configuration's enumerations.
#include <cstring>
#include <strings.h>

#include "conf/conf_schema.h"

namespace
{
// The bound is deduced from the row table, so CONF_ENUM's count always equals the number of rows
// listed. It accepts conf_enum_row arrays only.
template <unsigned N> constexpr unsigned count_of(const conf_enum_row (&)[N])
{
    return N;
}

// Compares the first argument against the second; conf_enum_code passes the caller's text first
// and the row's name second. Under CONF_MATCH_PREFIX the text must begin with the whole row name,
// so "highest" matches row "high" but "hi" matches nothing. Any match value not listed falls to
// the exact rule.
bool name_matches(conf_match match, const char *stored, const char *name)
{
    switch (match) {
    case CONF_MATCH_PREFIX:
        return std::strncmp(stored, name, std::strlen(name)) == 0;
    case CONF_MATCH_NOCASE:
        return strcasecmp(stored, name) == 0;
    case CONF_MATCH_EXACT:
    default:
        return std::strcmp(stored, name) == 0;
    }
}

// Two texts share code 4. "default" reads as 4, but conf_enum_name(4) returns "debug", the first
// row holding that code.
const conf_enum_row log_level_rows[] = {{4, "debug"}, {5, "info"}, {6, "warn"}, {7, "error"}, {4, "default"}};
// The Language fallback 2 picks "en-us", the same text as the Language read default in
// conf_schema_keys.
const conf_enum_row language_rows[] = {{1, "zh-cn"}, {2, "en-us"}, {3, "ru-ru"}, {4, "tr-tr"},
                                       {5, "es-es"}, {6, "ne-du"}, {7, "fr-fr"}};
const conf_enum_row lcd_time_rows[] = {{1, "5s"}, {2, "10s"}, {3, "30s"}, {4, "1min"}, {5, "permanent"}};
const conf_enum_row csd_base_mode_rows[] = {{0, "rover"}, {1, "base"}};
const conf_enum_row band_mode_rows[] = {
    {1, "2g_only"}, {2, "3g_only"}, {3, "2g_3g_auto"}, {4, "4g_only"}, {5, "2g_3g_4g_auto"}};
const conf_enum_row radio_power_rows[] = {{1, "OP1"}, {2, "OP2"}, {3, "OP5"}, {4, "1"}, {5, "2"}};
// Maps codes to numbers rather than texts: code 2 is 9600. It is searched by conf_int_enum_code
// and conf_int_enum_value.
const conf_int_enum_row radio_air_baud_rows[] = {{1, 4800}, {2, 9600}, {3, 19200}};
const conf_enum_row radio_stepper_rows[] = {{1, "configbal"}, {2, "12p5"}, {3, "25"}};
const conf_enum_row radio_protocol_rows[] = {{1, "velta"},     {2, "direct"},    {3, "tt450"},
                                             {4, "satel_3as"}, {5, "pcc_4fsk"},  {6, "pcc_gmsk"},
                                             {7, "gmsk"},      {8, "trimmark3"}, {9, "south"}};
// Compared on the first 3 or 4 letters.
const conf_enum_row radio_sensitivity_rows[] = {{1, "low"}, {2, "mid"}, {3, "high"}};
const conf_enum_row wifi_mode_rows[] = {{1, "ap"}, {2, "client"}};
const conf_enum_row wifi_password_type_rows[] = {{1, "wap"}, {2, "wap2"}};
const conf_enum_row firewall_level_rows[] = {{0, "low"}, {1, "high"}};
// Used with prefix matching, so any text that begins with "disable" reads as 0.
const conf_enum_row filter_mode_rows[] = {{0, "disable"}, {1, "backlist_mode"}, {2, "whitelist_mode"}};
// Port filter protocols; the white list's default "" (and any unknown text)
// means both.
const conf_enum_row fw_protocol_rows[] = {{0, "tcp"}, {1, "udp"}, {2, "all"}, {2, ""}};
const conf_enum_row link_mode_rows[] = {{1, "radio"}, {2, "gsm"}, {3, "net"}, {4, "external"}};
// The first six rows are the RTK server types; Link entries accept all eight.
const conf_enum_row link_server_type_rows[] = {{1, "cors-server"},  {2, "cors-caster"},  {3, "apis-rover"},
                                               {4, "apis-base"},    {5, "tcp"},          {6, "udp"},
                                               {7, "ntrip-server"}, {8, "ntrip2-server"}};
const conf_enum_row net_server_type_rows[] = {{1, "ntrip"}, {2, "tcp"}};
const conf_enum_row base_mode_rows[] = {{1, "none"}, {2, "auto"}, {3, "manual"}};
// Code 1 is the empty text, and conf_enum_difference_data also falls back to 1. An empty, unknown
// or null value therefore all end at code 1, but only the empty text returns 0.
const conf_enum_row difference_data_rows[] = {{1, ""},     {2, "cmr"},      {3, "cmr2"},     {4, "scmr"},
                                              {5, "rtcm"}, {6, "rtcmv3"},   {7, "rtcmv3.2"}, {8, "rtd"},
                                              {9, "rtca"}, {10, "novatelx"}};
const conf_enum_row ant_method_rows[] = {{1, "bottom"}, {2, "phase_center"}, {3, "slant_height"}};
const conf_enum_row work_mode_rows[] = {
    {1, "ROVER_CORS"},          {2, "ROVER_GSM"},         {3, "ROVER_APIS"}, {4, "ROVER_PDA"},
    {5, "ROVER_BUILTIN_RADIO"}, {6, "BASE_GSM"},          {7, "BASE_APIS"},  {8, "BASE_EXTERNAL_RADIO"},
    {9, "BASE_BUILTIN_RADIO"},  {10, "BASE_COMBINATION"}, {11, "OTHER"}};
const conf_enum_row access_type_rows[] = {{1, "usb_net"}, {2, "storage"}};
// Codes run 1-21 in row order. The fallback 22 used by conf_enum_frequency has no row, so
// conf_enum_name(22) returns nullptr.
const conf_enum_row frequency_rows[] = {
    {1, "frq_off"},  {2, "frq_once"}, {3, "frq_auto"}, {4, "frq_50hz"}, {5, "frq_20hz"}, {6, "frq_10hz"},
    {7, "frq_5hz"},  {8, "frq_2hz"},  {9, "frq_1hz"},  {10, "frq_2s"},  {11, "frq_5s"},  {12, "frq_10s"},
    {13, "frq_15s"}, {14, "frq_30s"}, {15, "frq_1m"},  {16, "frq_2m"},  {17, "frq_5m"},  {18, "frq_10m"},
    {19, "frq_15m"}, {20, "frq_30m"}, {21, "frq_60m"}};
// Codes 47-49, 56-60 and anything above 64 have no row, including the fallback 66 of
// conf_enum_data_type. conf_enum_name returns nullptr for each of them.
const conf_enum_row data_type_rows[] = {
    {1, "auto_diff"},      {2, "cmr"},    {3, "cmr2"},         {4, "scmr"},      {5, "rtcm"},          {6, "rtcmv3"},
    {7, "rtcmv3.2"},       {8, "rtd"},    {9, "rtca"},         {10, "novatelx"}, {11, "raw"},          {12, "eph"},
    {13, "gga"},           {14, "gsv"},   {15, "blh"},         {16, "time"},     {17, "dop"},          {18, "sv_track"},
    {19, "base_position"}, {20, "volt"},  {21, "pre"},         {22, "posinfo"},  {23, "gsensor"},      {24, "raw2"},
    {25, "eph2"},          {26, "gsa"},   {27, "gst"},         {28, "rmc"},      {29, "gll"},          {30, "vtg"},
    {31, "zda"},           {32, "grs"},   {33, "pjk"},         {34, "pjt"},      {35, "magnetometer"}, {36, "adv"},
    {37, "gbs"},           {38, "hdt"},   {39, "avr"},         {40, "bpq"},      {41, "ggk"},          {42, "vgk"},
    {43, "vhd"},           {44, "rot"},   {45, "gsensor_org"}, {46, "vtppp"},    {50, "rtk"},          {51, "radio"},
    {52, "gsm"},           {53, "wifi"},  {54, "bt"},          {55, "gns"},      {61, "vrc"},          {62, "rpi"},
    {63, "diffeph"},       {64, "posvcv"}};
// Codes 0-6; the fallback 7 of conf_enum_sub_module has no row.
const conf_enum_row sub_module_rows[] = {{0, "mng"},  {1, "gnss"}, {2, "dsm"}, {3, "misc"},
                                         {4, "file"}, {5, "ui"},   {6, "cgi"}};
} // namespace

// Defines one enumeration from its key text, its rows, a count taken from the rows by count_of,
// its match rule and the code written when a lookup fails. CONF_NO_FALLBACK means that code is
// left alone.
#define CONF_ENUM(var, key, rows, match, fallback) const conf_enum var = {key, rows, count_of(rows), match, fallback}

CONF_ENUM(conf_enum_log_level, "LogLevel", log_level_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_language, "Language", language_rows, CONF_MATCH_EXACT, 2);
CONF_ENUM(conf_enum_lcd_time, "Lcd_time", lcd_time_rows, CONF_MATCH_EXACT, 1);
CONF_ENUM(conf_enum_csd_base_mode, "csdBaseMode", csd_base_mode_rows, CONF_MATCH_EXACT, 0);
CONF_ENUM(conf_enum_band_mode, "BandMode", band_mode_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_radio_power, "Power", radio_power_rows, CONF_MATCH_EXACT, 1);
CONF_ENUM(conf_enum_radio_stepper, "Stepper", radio_stepper_rows, CONF_MATCH_EXACT, 0);
CONF_ENUM(conf_enum_radio_protocol, "Protocol", radio_protocol_rows, CONF_MATCH_EXACT, 0);
CONF_ENUM(conf_enum_radio_sensitivity, "Sensitivity", radio_sensitivity_rows, CONF_MATCH_PREFIX, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_wifi_mode, "Mode", wifi_mode_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_wifi_password_type, "password_type", wifi_password_type_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
// Prefix matching here means a text that begins with "low" or "high" counts, so "lowest" reads as
// 0.
CONF_ENUM(conf_enum_firewall_level, "firewall_level", firewall_level_rows, CONF_MATCH_PREFIX, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_filter_mode, "mode", filter_mode_rows, CONF_MATCH_PREFIX, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_fw_protocol, "protocal", fw_protocol_rows, CONF_MATCH_EXACT, 2);
CONF_ENUM(conf_enum_link_mode, "LinkMode", link_mode_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
// Shares link_server_type_rows but gives an explicit count of 6, so only the first six rows are
// searched. "ntrip-server" fails here with -1, while conf_enum_link_server_type, built over all
// eight rows, reads it as 7.
const conf_enum conf_enum_rtk_server_type = {"ServerType", link_server_type_rows, 6, CONF_MATCH_EXACT,
                                             CONF_NO_FALLBACK};
CONF_ENUM(conf_enum_link_server_type, "ServerType", link_server_type_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_net_server_type, "ServerType", net_server_type_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_base_mode, "BaseMode", base_mode_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_difference_data, "DifferenceData", difference_data_rows, CONF_MATCH_EXACT, 1);
CONF_ENUM(conf_enum_ant_method, "ant_method", ant_method_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
CONF_ENUM(conf_enum_work_mode, "work_mode", work_mode_rows, CONF_MATCH_EXACT, 11);
CONF_ENUM(conf_enum_access_type, "AccessType", access_type_rows, CONF_MATCH_EXACT, CONF_NO_FALLBACK);
// Case-insensitive, so "FRQ_1HZ" reads as 9; an unknown text gets code 22 even though no row holds
// it.
CONF_ENUM(conf_enum_frequency, "Frequence", frequency_rows, CONF_MATCH_NOCASE, 22);
CONF_ENUM(conf_enum_data_type, "DatType", data_type_rows, CONF_MATCH_NOCASE, 66);
CONF_ENUM(conf_enum_sub_module, "Mod", sub_module_rows, CONF_MATCH_NOCASE, 7);

// count_of only takes conf_enum_row arrays, so this count is written out and must follow
// radio_air_baud_rows.
const conf_int_enum conf_enum_radio_air_baud = {"AirBaud", radio_air_baud_rows, 3};

// Scans the rows in order and stops at the first match, which settles overlaps under prefix
// matching. On a match it writes that row's code and returns 0. A null name or no match returns
// -1, but the fallback is still written when one is set. For example, "xx" for Language writes 2
// and returns -1, so callers must check the result, not the code, to tell a match from a fallback.
int conf_enum_code(const conf_enum &e, const char *name, int *code)
{
    if (name != nullptr) {
        for (unsigned i = 0; i < e.count; ++i) {
            if (name_matches(e.match, name, e.rows[i].name)) {
                if (code != nullptr) {
                    *code = e.rows[i].code;
                }
                return 0;
            }
        }
    }
    // Without a fallback, or with a null code pointer, *code keeps whatever it held before.
    if (code != nullptr && e.fallback != CONF_NO_FALLBACK) {
        *code = e.fallback;
    }
    return -1;
}

// Reverse lookup where the first row holding the code wins: log level 4 gives "debug", never
// "default". It returns the static row text, or nullptr for a code with no row among the first
// count rows.
const char *conf_enum_name(const conf_enum &e, int code)
{
    for (unsigned i = 0; i < e.count; ++i) {
        if (e.rows[i].code == code) {
            return e.rows[i].name;
        }
    }
    return nullptr;
}

// Exact numeric match with no fallback: 9600 gives code 2 and returns 0, while 4801 returns -1 and
// leaves *code untouched.
int conf_int_enum_code(const conf_int_enum &e, json_int_t value, int *code)
{
    for (unsigned i = 0; i < e.count; ++i) {
        if (e.rows[i].value == value) {
            if (code != nullptr) {
                *code = e.rows[i].code;
            }
            return 0;
        }
    }
    return -1;
}

// The inverse of conf_int_enum_code: code 3 gives 19200. An unknown code returns -1 and leaves
// *value untouched.
int conf_int_enum_value(const conf_int_enum &e, int code, json_int_t *value)
{
    for (unsigned i = 0; i < e.count; ++i) {
        if (e.rows[i].code == code) {
            if (value != nullptr) {
                *value = e.rows[i].value;
            }
            return 0;
        }
    }
    return -1;
}
