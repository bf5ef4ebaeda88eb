/*
 * Decodes a fixed-size hardware block into one file-level description and serves it through
 * getters, name lookups and a printer. hw_desc_load reads the block with sys_read_hw_file, and
 * hw_desc_decode then reads a character code. The first two characters gate decoding and the next
 * pair picks the platform. Later fields pick board set, display, modem, radio and wireless entries
 * from constant tables, while UART and NIC entries depend on the platform alone. Every decode
 * starts from a cleared description, so an unmatched field or an early return leaves zeros and -1
 * port indices.
 */
#include "sys/sys_hw_desc.h"

#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "framework/vt_path.h"
#include "sys/sys_hw_file.h"

namespace
{
// The single description: hw_desc_load rewrites it, every getter and hw_desc_print read it, and
// hw_desc_get_radio may change it.
hw_desc g_desc{};

constexpr const char *kBoardNames[] = {
    "UB370",   "UB380", "BD930", "BD950", "BD970", "BD982", "OEM615", "OEM617", "OEM628",
    "OEM628E", "VT370", "B380",  "B380P", "P207",  "P307",  "UB280",  "UBLOX",  "UNKNOW",
};
constexpr const char *kModemModels[] = {"UNKNOW", "HE910", "CE910", "UL865", "MU709", "ME909", "UNKNOW", "UNKNOW"};
constexpr const char *kNetTypes[] = {"NONE", "2G", "CDMA", "WCDMA", "CDMA2000", "FDD_LTE", "TD_LTE", "NONE"};
constexpr const char *kRadioTypes[] = {"unknow", "none", "satel", "woodpeckers", "diy", "diy_rs", "hx", "hx_new"};
constexpr const char *kRadioBands[] = {"unkonw", "full", "high", "medium", "low", "unknow", "unknow", "unknow"};
constexpr const char *kReceiverNames[] = {"GNSS Receiver", "GR-100", "GR-200", "GR-300", "GR-400", "GR-500"};

// Out-of-range values map to the last entry: kNetTypes has 8 entries, so 9 gives index 7, "NONE".
template <size_t N> const char *name_of(const char *const (&table)[N], uint32_t v)
{
    return table[v < N ? v : N - 1];
}

// Serial ports of the board sets.
constexpr const char *kSP0 = "/dev/ttySP0";
constexpr const char *kSP1 = "/dev/ttySP1";
constexpr const char *kRadioPort = "/dev/ttySP3";

// P_NONE, a null path with index -1, stands for no port.
struct port_set {
    const char *cmd_path;
    int32_t cmd_index;
    const char *data_path;
    int32_t data_index;
};
constexpr port_set P_NONE = {nullptr, -1, nullptr, -1};
constexpr port_set P_A = {kSP1, 2, nullptr, -1};
constexpr port_set P_B = {kSP0, 2, kSP1, 1};

// One row per board-set code: the boards, their ports on platform 1 and their
// ports on platforms 2..5.
struct board_set {
    // Only the first num entries of type and of the port arrays are read; the second entry of a
    // one-board row stays zero.
    uint32_t num;
    uint32_t type[2];
    // p1 is used on platform 1 and other on every other platform; row 8, for example, gives kSP1
    // on platform 1 and P_B elsewhere.
    port_set p1[2];
    port_set other[2];
};
constexpr board_set kBoardSets[] = {
    /* 0 */ {0, {}, {P_NONE, P_NONE}, {P_NONE, P_NONE}},
    /* 1 */ {2, {HW_BOARD_UB370, HW_BOARD_OEM628}, {P_NONE, P_NONE}, {P_NONE, P_NONE}},
    /* 2 */ {1, {HW_BOARD_BD930}, {P_NONE}, {P_B}},
    /* 3 */ {1, {HW_BOARD_OEM615}, {P_NONE}, {P_NONE}},
    /* 4 */ {1, {HW_BOARD_BD950}, {P_NONE}, {P_NONE}},
    /* 5 */ {1, {HW_BOARD_OEM628}, {P_NONE}, {P_NONE}},
    /* 6 */ {1, {HW_BOARD_BD982}, {P_NONE}, {P_NONE}},
    /* 7 */ {1, {HW_BOARD_OEM617}, {P_NONE}, {P_NONE}},
    /* 8 */ {1, {HW_BOARD_BD970}, {{kSP1, 1, nullptr, -1}}, {P_B}},
    /* 9 */ {1, {HW_BOARD_UB370}, {P_A}, {P_NONE}},
    /* 10 */ {2, {HW_BOARD_UB370, HW_BOARD_BD970}, {P_A, {kSP0, 1, nullptr, -1}}, {P_NONE, P_NONE}},
    /* 11 */ {1, {HW_BOARD_UB380}, {P_A}, {P_NONE}},
    /* 12 */ {1, {HW_BOARD_P207}, {P_A}, {P_NONE}},
    /* 13 */ {1, {HW_BOARD_P307}, {P_NONE}, {P_B}},
    /* 14 */ {1, {HW_BOARD_UBLOX}, {P_A}, {P_NONE}},
    /* 15 */ {1, {HW_BOARD_VT370}, {P_A}, {P_NONE}},
    /* 16 */ {2, {HW_BOARD_UB380, HW_BOARD_BD970}, {P_A, {kSP0, 1, nullptr, -1}}, {P_NONE, P_NONE}},
    /* 17 */ {1, {HW_BOARD_UB280}, {P_A}, {P_NONE}},
    /* 18 */ {1, {HW_BOARD_B380}, {P_A}, {P_B}},
    /* 19 */ {1, {HW_BOARD_B380P}, {P_A}, {{kSP1, 2, kSP0, 3}}},
};
// There are 20 rows, so two-digit codes 20 to 99 add no boards.
constexpr uint32_t kBoardSetNum = sizeof(kBoardSets) / sizeof(kBoardSets[0]);

// Display codes: a row applies when the code and the platform are in its sets.
// Codes 12, 13, 15..19 and 21 and above, and every combination not listed,
// keep the cleared values (no display, no LEDs).
constexpr uint32_t bit(uint32_t n)
{
    return 1u << n;
}
struct display_row {
    uint32_t codes;     // bit per display code 0..20
    uint32_t platforms; // bit per platform 1..5
    hw_display result;
};
// Rows are tried in order, and the first whose code bit and platform bit both match wins. Code 8
// on platform 2 takes the fifth row; code 8 on platform 4 matches nothing.
constexpr display_row kDisplayRows[] = {
    {bit(0) | bit(20), bit(1), {1, 128, 32, 0, 0, 0}},
    {bit(0) | bit(20), bit(2), {1, 128, 64, 1, 0, 2}},
    {bit(1) | bit(2) | bit(5) | bit(7) | bit(9) | bit(11) | bit(14), bit(2) | bit(4), {0, 0, 0, 0, 1, 6}},
    {bit(3) | bit(4) | bit(6) | bit(10), bit(2), {1, 128, 64, 1, 0, 2}},
    {bit(8), bit(2), {0, 0, 0, 0, 1, 5}},
};

// Indexed by platform minus one, so "03" gives platform 3.
constexpr const char *kProductCodes[HW_PLATFORM_MAX] = {"01", "02", "03", "04", "05"};

// A decimal field of the code: the leading digits of the pair, 0 without any.
uint32_t code_number(const char *c, size_t len)
{
    // "12" gives 12, "7x" gives 7, and "x7" gives 0.
    uint32_t v = 0;
    for (size_t i = 0; i < len && c[i] >= '0' && c[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint32_t>(c[i] - '0');
    }
    return v;
}

// A one-character field: its digit value, or a value no table row accepts.
uint32_t code_digit(char c)
{
    // 0xFF lies outside every range the decoders accept, so a non-digit decodes to nothing; a
    // radio band becomes 0.
    return c >= '0' && c <= '9' ? static_cast<uint32_t>(c - '0') : 0xFFu;
}

void decode_boards(uint32_t code, hw_desc *d)
{
    // code_number yields 0 to 99, but rows exist only for 0 to 19, and row 0 itself adds no
    // boards.
    if (code >= kBoardSetNum) {
        return;
    }
    const board_set &row = kBoardSets[code];
    const port_set *ports = d->platform == 1 ? row.p1 : row.other;
    d->gnss_board_num = row.num;
    for (uint32_t i = 0; i < row.num; ++i) {
        // Copies the type and both ports of each listed board; slots past num keep the -1 indices
        // set by clear.
        d->gnss_board[i] = {row.type[i], ports[i].cmd_path, ports[i].cmd_index, ports[i].data_path,
                            ports[i].data_index};
    }
}

void decode_display(uint32_t code, hw_desc *d)
{
    // Keeps code within the 21 bits of the codes masks, so bit() never shifts past bit 31.
    if (code > 20) {
        return;
    }
    for (const display_row &row : kDisplayRows) {
        if ((row.codes & bit(code)) != 0 && (row.platforms & bit(d->platform)) != 0) {
            d->display = row.result;
            return;
        }
    }
}

void decode_modem(uint32_t net_type, const uint8_t *block, hw_desc *d)
{
    // Net types 1 to 6 add one modem, and gprs_type keeps the digit; '3', for example, names WCDMA
    // through kNetTypes.
    if (net_type < 1 || net_type > 6) {
        return;
    }
    d->gprs_num = 1;
    d->gprs[0].gprs_type = net_type;
    const char *text = reinterpret_cast<const char *>(block + HW_FILE_MODEM_OFF);
    // Compares the first five characters, ignoring case, with entries 1 to 5; no match leaves
    // model 0, "UNKNOW".
    for (uint32_t m = 1; m <= 5; ++m) {
        if (strncasecmp(text, kModemModels[m], 5) == 0) {
            d->gprs[0].gprs_model_type = m;
            break;
        }
    }
}

void decode_radio(uint32_t kind, uint32_t band, hw_desc *d)
{
    if (kind < 1 || kind > 6) {
        return;
    }
    hw_radio &r = d->radio[0];
    d->radio_num = 1;
    // Shifted by one into kRadioTypes: kind 2 gives type 3, "woodpeckers".
    r.radio_type = kind + 1; // 1 satel .. 6 hx_new
    // A band above 4, including the 0xFF of a non-digit, becomes 0.
    r.band = band <= 4 ? band : 0;
    r.model_name = kRadioTypes[r.radio_type];
    // Kind 1 gets no port path; every other kind uses kRadioPort.
    r.port_path = kind == 1 ? nullptr : kRadioPort;
}

void decode_wireless(uint32_t code, hw_desc *d)
{
    bool p12 = d->platform == 1 || d->platform == 2;
    if (code == 1) {
        // Code 1 counts one wifi on any platform, but the entry is filled only on platforms 1 and
        // 2; elsewhere it stays cleared.
        d->wifi_num = 1;
        if (p12) {
            d->wifi[0] = {1, "wlan0"};
        }
    } else if (code >= 2 && code <= 4 && p12) {
        d->wifi_num = 1;
        d->wifi[0] = {1, "wlan0"};
        d->bt_num = 1;
        d->bt[0].model = 1;
    }
}

void decode_ports(hw_desc *d)
{
    // Platform 1 has two user UARTs and eth0; each higher platform has one UART and no NIC.
    // Platform 0 never reaches this call.
    if (d->platform == 1) {
        d->uart_num = 2;
        d->uart_path[0] = "/dev/ttyAM0";
        d->uart_path[1] = "/dev/ttySP2";
        d->nic_num = 1;
        d->nic_name[0] = "eth0";
    } else if (d->platform >= 2) {
        d->uart_num = 1;
        d->uart_path[0] = "/dev/ttyAM0";
    }
}

void clear(hw_desc *d)
{
    *d = hw_desc{};
    for (hw_gnss_board &b : d->gnss_board) {
        b.cmd_com_index = -1;
        b.data_com_index = -1;
    }
}

const char *or_none(const char *s)
{
    return s != nullptr ? s : "none";
}

void rule(FILE *out)
{
    fputs("==================================================\n", out);
}
} // namespace

void hw_desc_decode(const uint8_t *block, hw_desc *d)
{
    clear(d);
    const char *code = reinterpret_cast<const char *>(block + HW_FILE_CODE_OFF);
    // Decoding stops only when neither of the first two characters is '1'.
    if (code[0] != '1' && code[1] != '1') {
        return;
    }
    // The product codes differ from each other, so at most one matches; no match leaves platform 0
    // and ends decoding.
    for (uint32_t p = 0; p < HW_PLATFORM_MAX; ++p) {
        if (std::memcmp(code + 2, kProductCodes[p], 2) == 0) {
            d->platform = p + 1;
        }
    }
    if (d->platform == 0) {
        return;
    }
    // After the platform pair come two digits for the board set and two for the display, then one
    // digit each for net type, radio kind, radio band and wireless. For example, "11" "02" "09"
    // "01" '1' '2' '1' '2' gives platform 2 and one UB370 board without ports. It also gives the
    // third display row, a 2G modem, a woodpeckers radio on the full band, and wifi plus
    // bluetooth.
    decode_boards(code_number(code + 4, 2), d);
    decode_display(code_number(code + 6, 2), d);
    decode_modem(code_digit(code[8]), block, d);
    decode_radio(code_digit(code[9]), code_digit(code[10]), d);
    decode_wireless(code_digit(code[11]), d);
    decode_ports(d);
}

int hw_desc_load(const char *path)
{
    clear(&g_desc);
    uint8_t block[HW_FILE_SIZE];
    // An unreadable file leaves the description cleared and returns 0. A block that was read
    // returns 1 even when its code is rejected and platform stays 0.
    if (sys_read_hw_file(block, path) != 0) {
        return 0;
    }
    hw_desc_decode(block, &g_desc);
    return 1;
}

void hw_desc_print(FILE *out)
{
    const hw_desc &d = g_desc;
    rule(out);
    fprintf(out, "hardware platform : %u\n", d.platform);
    rule(out);
    fprintf(out, "gnss_board_num : %u\n", d.gnss_board_num);
    // Each loop is bounded by the count the decoder set; the board table gives at most two boards.
    for (uint32_t i = 0; i < d.gnss_board_num; ++i) {
        const hw_gnss_board &b = d.gnss_board[i];
        fprintf(out,
                "gnss board[%u] : %s, cmd_com_port_path : %s, cmd_com_index : %d, data_com_port_path : %s, "
                "data_com_index : %d\n",
                i, hw_board_type_name(b.board_type), or_none(b.cmd_com_port_path), b.cmd_com_index,
                or_none(b.data_com_port_path), b.data_com_index);
    }
    rule(out);
    fprintf(out, "wifi_num : %u\n", d.wifi_num);
    for (uint32_t i = 0; i < d.wifi_num; ++i) {
        fprintf(out, "wifi[%u] : model type : %s, wlan name : %s\n", i, hw_wifi_model_name(d.wifi[i].model_type),
                or_none(d.wifi[i].wlan_name));
    }
    rule(out);
    fprintf(out, "bluetooth num : %u\n", d.bt_num);
    for (uint32_t i = 0; i < d.bt_num; ++i) {
        fprintf(out, "bluetooth[%u] : model : %s\n", i, hw_wifi_model_name(d.bt[i].model));
    }
    rule(out);
    fprintf(out, "gprs num : %u\n", d.gprs_num);
    for (uint32_t i = 0; i < d.gprs_num; ++i) {
        fprintf(out, "gprs[%u] : gprs_type : %s, gprs_model_type : %s\n", i, hw_net_type_name(d.gprs[i].gprs_type),
                hw_modem_model_name(d.gprs[i].gprs_model_type));
    }
    rule(out);
    fprintf(out, "radio_num : %u\n", d.radio_num);
    for (uint32_t i = 0; i < d.radio_num; ++i) {
        const hw_radio &r = d.radio[i];
        fprintf(out, "radio[%u] : type : %s, band : %s, model : %s, port : %s\n", i, hw_radio_type_name(r.radio_type),
                hw_radio_band_name(r.band), or_none(r.model_name), or_none(r.port_path));
    }
    rule(out);
    fprintf(out, "lcd_num : %u\nx_res : %u\ny_res : %u\norientation : %u\n", d.display.lcd_num, d.display.x_res,
            d.display.y_res, d.display.orientation);
    rule(out);
    fprintf(out, "led_only : %u\nled_num : %u\n", d.display.led_only, d.display.led_num);
    rule(out);
    fprintf(out, "user uart num : %u\n", d.uart_num);
    for (uint32_t i = 0; i < d.uart_num; ++i) {
        fprintf(out, "user uart[%u] : %s\n", i, d.uart_path[i]);
    }
    rule(out);
    fprintf(out, "nic num : %u\n", d.nic_num);
    for (uint32_t i = 0; i < d.nic_num; ++i) {
        fprintf(out, "nic[%u] : %s\n", i, d.nic_name[i]);
    }
    rule(out);
}

uint32_t hw_desc_get_platform()
{
    return g_desc.platform;
}
uint32_t hw_desc_get_gnss_board_num()
{
    return g_desc.gnss_board_num;
}

const hw_gnss_board *hw_desc_get_gnss_board(uint32_t slot)
{
    // The bound is the array size, not the count, so a slot past the count but within the array
    // returns a cleared entry.
    return slot < HW_GNSS_BOARD_MAX ? &g_desc.gnss_board[slot] : nullptr;
}

uint32_t hw_desc_get_wifi_num()
{
    return g_desc.wifi_num;
}
const hw_wifi *hw_desc_get_wifi(uint32_t slot)
{
    return slot < HW_WIFI_MAX ? &g_desc.wifi[slot] : nullptr;
}
uint32_t hw_desc_get_bt_num()
{
    return g_desc.bt_num;
}
uint32_t hw_desc_get_gprs_num()
{
    return g_desc.gprs_num;
}
const hw_gprs *hw_desc_get_gprs(uint32_t slot)
{
    return slot < HW_GPRS_MAX ? &g_desc.gprs[slot] : nullptr;
}
uint32_t hw_desc_get_nic_num()
{
    return g_desc.nic_num;
}
const char *hw_desc_get_nic_name(uint32_t slot)
{
    return slot < HW_NIC_MAX ? g_desc.nic_name[slot] : nullptr;
}
uint32_t hw_desc_get_radio_num()
{
    return g_desc.radio_num;
}

const hw_radio *hw_desc_get_radio(uint32_t slot)
{
    if (slot >= HW_RADIO_MAX) {
        return nullptr;
    }
    // While the marker file exists, each call sets this slot's type to HW_RADIO_HX_NEW in the
    // shared description, whether or not a radio was decoded or counted. hw_desc_print shows the
    // change only after such a call.
    if (access(vt_path(HW_HX_NEW_MARKER).c_str(), F_OK) == 0) {
        g_desc.radio[slot].radio_type = HW_RADIO_HX_NEW;
    }
    return &g_desc.radio[slot];
}

uint32_t hw_desc_get_lcd_num()
{
    return g_desc.display.lcd_num;
}
uint32_t hw_desc_get_led_num()
{
    return g_desc.display.led_num;
}
const hw_display *hw_desc_get_display()
{
    return &g_desc.display;
}
uint32_t hw_desc_get_uart_num()
{
    return g_desc.uart_num;
}
const char *hw_desc_get_uart_path(uint32_t slot)
{
    return slot < HW_UART_MAX ? g_desc.uart_path[slot] : nullptr;
}

const char *hw_board_type_name(uint32_t v)
{
    return name_of(kBoardNames, v);
}
const char *hw_modem_model_name(uint32_t v)
{
    return name_of(kModemModels, v);
}
const char *hw_net_type_name(uint32_t v)
{
    return name_of(kNetTypes, v);
}
const char *hw_radio_type_name(uint32_t v)
{
    return name_of(kRadioTypes, v);
}
const char *hw_radio_band_name(uint32_t v)
{
    return name_of(kRadioBands, v);
}
const char *hw_wifi_model_name(uint32_t v)
{
    // hw_desc_print also uses this for bluetooth models; only value 1 has a name.
    return v == 1 ? "WL1271" : "unknow";
}

const char *hw_default_receiver_name(uint32_t platform)
{
    // Platform 0, and any platform above HW_PLATFORM_MAX, gives entry 0, "GNSS Receiver".
    return kReceiverNames[platform <= HW_PLATFORM_MAX ? platform : 0];
}
