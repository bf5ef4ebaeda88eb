/*
 * Checks the decoding of the factory hardware block. make_block lays out a zeroed HW_FILE_SIZE
 * block with a fixed serial, a code text and a modem text at their offsets, and code() builds the
 * code text field by field. The table tests feed such blocks to hw_desc_decode and compare each
 * part of the resulting hw_desc. The file tests write a block to /update/hw/sys in the sandbox,
 * load it with hw_desc_load and read it back through the hw_desc_get_* getters, which answer from
 * the last load. Name lookups and the printed report are checked against the sample files shipped
 * in the source tree.
 */
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"
#include "tests/support/sandbox.h"

namespace
{
using Block = std::array<uint8_t, HW_FILE_SIZE>;

// A factory block with `code` at its offset, a serial and a modem text.
Block make_block(const std::string &code, const std::string &modem = "")
{
    // Zero-initialised, so every byte not copied below is 0 and a short code or modem text reads
    // as zero-padded; longer texts are cut to their field lengths.
    Block b{};
    std::memcpy(b.data() + HW_FILE_SERIAL_OFF, "SN12345", HW_FILE_SERIAL_LEN);
    std::memcpy(b.data() + HW_FILE_CODE_OFF, code.data(), std::min(code.size(), size_t{HW_FILE_CODE_LEN}));
    std::memcpy(b.data() + HW_FILE_MODEM_OFF, modem.data(), std::min(modem.size(), size_t{HW_FILE_MODEM_LEN}));
    return b;
}

// Code fields: product, board set, display, cellular, radio kind, band, wifi.
std::string code(const char *product, const char *boards = "00", const char *display = "99", char cell = '0',
                 char radio = '0', char band = '0', char wifi = '0')
{
    // The leading "10" is the validity mark and a trailing "0" ends the text; code("02") gives
    // "10" "02" "00" "99" "0000" "0", thirteen characters.
    return std::string("10") + product + boards + display + cell + radio + band + wifi + "0";
}

hw_desc decode(const std::string &c, const std::string &modem = "")
{
    Block b = make_block(c, modem);
    hw_desc d;
    hw_desc_decode(b.data(), &d);
    return d;
}

std::string str(const char *s)
{
    // Null becomes the text "(null)" so EXPECT_EQ can compare optional port paths and print both
    // sides.
    return s != nullptr ? s : "(null)";
}

std::string file_bytes(const Block &b)
{
    return std::string(reinterpret_cast<const char *>(b.data()), b.size());
}
} // namespace

TEST(HwDesc, BoardSetsPerPlatform)
{
    struct Port {
        const char *cmd;
        int cmd_index;
        const char *data;
        int data_index;
    };
    // A port that is not used has a null path and index -1; A and B are the two port layouts
    // several cases share.
    constexpr Port none = {nullptr, -1, nullptr, -1};
    constexpr Port A = {"/dev/ttySP1", 2, nullptr, -1};
    constexpr Port B = {"/dev/ttySP0", 2, "/dev/ttySP1", 1};
    // The same board code can give different ports by product: "02" has no port on product 01 but
    // layout B on 03, and "09" has A on 01 but none on 02. Codes "00", "20", "99" and "xx" give no
    // boards at all.
    struct Case {
        const char *boards;
        const char *product;
        uint32_t num;
        uint32_t type[2];
        Port port[2];
    } cases[] = {
        {"00", "01", 0, {}, {}},
        {"01", "01", 2, {HW_BOARD_UB370, HW_BOARD_OEM628}, {none, none}},
        {"02", "01", 1, {HW_BOARD_BD930}, {none}},
        {"02", "03", 1, {HW_BOARD_BD930}, {B}},
        {"08", "01", 1, {HW_BOARD_BD970}, {{"/dev/ttySP1", 1, nullptr, -1}}},
        {"08", "05", 1, {HW_BOARD_BD970}, {B}},
        {"09", "01", 1, {HW_BOARD_UB370}, {A}},
        {"09", "02", 1, {HW_BOARD_UB370}, {none}},
        {"10", "01", 2, {HW_BOARD_UB370, HW_BOARD_BD970}, {A, {"/dev/ttySP0", 1, nullptr, -1}}},
        {"10", "02", 2, {HW_BOARD_UB370, HW_BOARD_BD970}, {none, none}},
        {"13", "04", 1, {HW_BOARD_P307}, {B}},
        {"15", "01", 1, {HW_BOARD_VT370}, {A}},
        {"16", "01", 2, {HW_BOARD_UB380, HW_BOARD_BD970}, {A, {"/dev/ttySP0", 1, nullptr, -1}}},
        {"17", "01", 1, {HW_BOARD_UB280}, {A}},
        {"18", "01", 1, {HW_BOARD_B380}, {A}},
        {"18", "02", 1, {HW_BOARD_B380}, {B}},
        {"19", "01", 1, {HW_BOARD_B380P}, {A}},
        {"19", "02", 1, {HW_BOARD_B380P}, {{"/dev/ttySP1", 2, "/dev/ttySP0", 3}}},
        {"20", "01", 0, {}, {}},
        {"99", "02", 0, {}, {}},
        {"xx", "01", 0, {}, {}},
    };
    for (const Case &c : cases) {
        hw_desc d = decode(code(c.product, c.boards));
        SCOPED_TRACE(std::string("boards ") + c.boards + " product " + c.product);
        // ASSERT stops the case on a wrong count, so the loop never reads boards that were not
        // decoded.
        ASSERT_EQ(d.gnss_board_num, c.num);
        for (uint32_t i = 0; i < c.num; ++i) {
            const hw_gnss_board &b = d.gnss_board[i];
            EXPECT_EQ(b.board_type, c.type[i]);
            EXPECT_EQ(str(b.cmd_com_port_path), str(c.port[i].cmd));
            EXPECT_EQ(b.cmd_com_index, c.port[i].cmd_index);
            EXPECT_EQ(str(b.data_com_port_path), str(c.port[i].data));
            EXPECT_EQ(b.data_com_index, c.port[i].data_index);
        }
    }
}

TEST(HwDesc, DisplayCodes)
{
    // Display codes depend on the product: "00" is a 128x32 screen on product 01, a 128x64 screen
    // with orientation 1 and 2 LEDs on 02, and nothing on 03; on product 02, codes such as "05"
    // and "08" mean LEDs only. An empty want means every field is 0.
    struct Case {
        const char *display;
        const char *product;
        hw_display want; // lcd_num, x_res, y_res, orientation, led_only, led_num
    } cases[] = {
        {"00", "01", {1, 128, 32, 0, 0, 0}},
        {"20", "01", {1, 128, 32, 0, 0, 0}},
        {"00", "02", {1, 128, 64, 1, 0, 2}},
        {"00", "03", {}},
        {"05", "02", {0, 0, 0, 0, 1, 6}},
        {"14", "04", {0, 0, 0, 0, 1, 6}},
        {"07", "03", {}},
        {"10", "02", {1, 128, 64, 1, 0, 2}},
        {"03", "04", {}},
        {"08", "02", {0, 0, 0, 0, 1, 5}},
        {"08", "04", {}},
        {"12", "02", {}},
        {"21", "01", {}},
        {"99", "02", {}},
    };
    for (const Case &c : cases) {
        hw_desc d = decode(code(c.product, "00", c.display));
        SCOPED_TRACE(std::string("display ") + c.display + " product " + c.product);
        EXPECT_EQ(d.display.lcd_num, c.want.lcd_num);
        EXPECT_EQ(d.display.x_res, c.want.x_res);
        EXPECT_EQ(d.display.y_res, c.want.y_res);
        EXPECT_EQ(d.display.orientation, c.want.orientation);
        EXPECT_EQ(d.display.led_only, c.want.led_only);
        EXPECT_EQ(d.display.led_num, c.want.led_num);
    }
}

TEST(HwDesc, RadioKindsAndBands)
{
    // Radio kinds '1' to '6' give one radio each, and '7' and 'a' give none. Bands 1 to 4 are kept
    // as given, kind '6' with band '9' reports 0, and every radio but Satel uses /dev/ttySP3.
    struct Case {
        char kind, band;
        uint32_t num, type, want_band;
        const char *port;
    } cases[] = {
        {'0', '1', 0, 0, 0, nullptr},
        {'1', '1', 1, HW_RADIO_SATEL, 1, nullptr},
        {'2', '2', 1, HW_RADIO_WOODPECKERS, 2, "/dev/ttySP3"},
        {'3', '3', 1, HW_RADIO_DIY, 3, "/dev/ttySP3"},
        {'4', '4', 1, HW_RADIO_DIY_RS, 4, "/dev/ttySP3"},
        {'5', '0', 1, HW_RADIO_HX, 0, "/dev/ttySP3"},
        {'6', '9', 1, HW_RADIO_HX_NEW, 0, "/dev/ttySP3"},
        {'7', '1', 0, 0, 0, nullptr},
        {'a', '1', 0, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        // Product 02 with no boards and no display isolates the radio fields.
        hw_desc d = decode(code("02", "00", "99", '0', c.kind, c.band));
        SCOPED_TRACE(std::string("kind ") + c.kind + " band " + c.band);
        ASSERT_EQ(d.radio_num, c.num);
        if (c.num == 1) {
            EXPECT_EQ(d.radio[0].radio_type, c.type);
            EXPECT_EQ(d.radio[0].band, c.want_band);
            EXPECT_EQ(str(d.radio[0].port_path), str(c.port));
        }
    }
}

TEST(HwDesc, ModemTypeAndModel)
{
    // The modem type equals the cellular digit for '1' to '6' and is absent for '0' and '7'. The
    // model comes from the modem text, and lower- and mixed-case texts also match: "ul865-eug"
    // gives 3 and "Me909s-120" gives 5, while the short "ME90", the unknown "XX910" or no text
    // give 0.
    struct Case {
        char cell;
        const char *modem;
        uint32_t num, type, model;
    } cases[] = {
        {'1', "HE910", 1, 1, 1}, {'3', "ul865-eug", 1, 3, 3}, {'6', "Me909s-120", 1, 6, 5}, {'5', "ME90", 1, 5, 0},
        {'2', "XX910", 1, 2, 0}, {'0', "ME909", 0, 0, 0},     {'7', "ME909", 0, 0, 0},      {'4', "", 1, 4, 0},
    };
    for (const Case &c : cases) {
        hw_desc d = decode(code("01", "00", "99", c.cell), c.modem);
        SCOPED_TRACE(std::string("cell ") + c.cell + " modem " + c.modem);
        ASSERT_EQ(d.gprs_num, c.num);
        // gprs[0] is read even when gprs_num is 0, and must then be all zero.
        EXPECT_EQ(d.gprs[0].gprs_type, c.type);
        EXPECT_EQ(d.gprs[0].gprs_model_type, c.model);
    }
}

TEST(HwDesc, WifiBluetoothAndFixedPorts)
{
    // Wifi digits '1', '2' and '4' give one wifi, and '2' and '4' also a Bluetooth. On product 03,
    // '1' counts a wifi without a model or interface name, and '3' on 05, '5' and '0' give none.
    struct Case {
        const char *product;
        char wifi;
        uint32_t wifi_num, wifi_model, bt_num;
        const char *wlan;
    } cases[] = {
        {"01", '1', 1, 1, 0, "wlan0"}, {"02", '1', 1, 1, 0, "wlan0"}, {"03", '1', 1, 0, 0, nullptr},
        {"01", '2', 1, 1, 1, "wlan0"}, {"02", '4', 1, 1, 1, "wlan0"}, {"05", '3', 0, 0, 0, nullptr},
        {"01", '5', 0, 0, 0, nullptr}, {"02", '0', 0, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        hw_desc d = decode(code(c.product, "00", "99", '0', '0', '0', c.wifi));
        SCOPED_TRACE(std::string("product ") + c.product + " wifi " + c.wifi);
        EXPECT_EQ(d.wifi_num, c.wifi_num);
        EXPECT_EQ(d.wifi[0].model_type, c.wifi_model);
        EXPECT_EQ(str(d.wifi[0].wlan_name), str(c.wlan));
        EXPECT_EQ(d.bt_num, c.bt_num);
    }

    // Only product 01 has the second UART and the eth0 interface.
    hw_desc p1 = decode(code("01"));
    ASSERT_EQ(p1.uart_num, 2u);
    EXPECT_STREQ(p1.uart_path[0], "/dev/ttyAM0");
    EXPECT_STREQ(p1.uart_path[1], "/dev/ttySP2");
    ASSERT_EQ(p1.nic_num, 1u);
    EXPECT_STREQ(p1.nic_name[0], "eth0");
    for (const char *product : {"02", "03", "04", "05"}) {
        hw_desc d = decode(code(product));
        ASSERT_EQ(d.uart_num, 1u) << product;
        EXPECT_STREQ(d.uart_path[0], "/dev/ttyAM0");
        EXPECT_EQ(d.nic_num, 0u);
    }
}

TEST(HwDesc, ValidityMarkAndProductCode)
{
    // Each valid code has board set "10", display "00" and the digits 1111, so it decodes to two
    // GNSS boards, one modem, one radio and one wifi. An invalid mark or an unknown product leaves
    // platform 0 and every count 0. An empty code, which leaves the block zeroed, does the same.
    struct Case {
        std::string code;
        uint32_t platform;
    } cases[] = {
        {"10"
         "01"
         "10"
         "00"
         "1111"
         "0",
         1},
        {"01"
         "05"
         "10"
         "00"
         "1111"
         "0",
         5}, // '1' in either of the first two places
        {"11"
         "03"
         "10"
         "00"
         "1111"
         "0",
         3},
        {"00"
         "01"
         "10"
         "00"
         "1111"
         "0",
         0}, // "00": nothing at all
        {"20"
         "01"
         "10"
         "00"
         "1111"
         "0",
         0},
        {"10"
         "06"
         "10"
         "00"
         "1111"
         "0",
         0}, // unknown product
        {"10"
         "00"
         "10"
         "00"
         "1111"
         "0",
         0},
        {"", 0},
    };
    for (const Case &c : cases) {
        hw_desc d = decode(c.code, "HE910");
        SCOPED_TRACE("code " + c.code);
        EXPECT_EQ(d.platform, c.platform);
        if (c.platform == 0) {
            // Summing the counts checks them all at once; any leftover part would make the sum
            // non-zero.
            EXPECT_EQ(d.gnss_board_num + d.wifi_num + d.bt_num + d.gprs_num + d.radio_num + d.display.lcd_num +
                          d.display.led_num + d.uart_num + d.nic_num,
                      0u);
        } else {
            EXPECT_EQ(d.gnss_board_num, 2u);
            EXPECT_EQ(d.gprs_num, 1u);
            EXPECT_EQ(d.radio_num, 1u);
            EXPECT_EQ(d.wifi_num, 1u);
        }
    }
}

TEST(HwDesc, NameTablesFallBackToTheLastRow)
{
    // Out-of-range numbers fall back to each table's last row, and the expected texts are matched
    // exactly.
    EXPECT_STREQ(hw_board_type_name(HW_BOARD_OEM628E), "OEM628E");
    EXPECT_STREQ(hw_board_type_name(17), "UNKNOW");
    EXPECT_STREQ(hw_board_type_name(1000), "UNKNOW");
    EXPECT_STREQ(hw_modem_model_name(5), "ME909");
    EXPECT_STREQ(hw_modem_model_name(42), "UNKNOW");
    EXPECT_STREQ(hw_net_type_name(6), "TD_LTE");
    EXPECT_STREQ(hw_net_type_name(8), "NONE");
    EXPECT_STREQ(hw_radio_type_name(3), "woodpeckers");
    EXPECT_STREQ(hw_radio_type_name(9), "hx_new");
    EXPECT_STREQ(hw_radio_band_name(0), "unkonw");
    EXPECT_STREQ(hw_radio_band_name(4), "low");
    EXPECT_STREQ(hw_radio_band_name(77), "unknow");
    EXPECT_STREQ(hw_wifi_model_name(1), "WL1271");
    EXPECT_STREQ(hw_wifi_model_name(2), "unknow");
}

class HwDescFileTest : public ::testing::Test
{
  protected:
    void SetUp() override { sb.activate(); }
    Sandbox sb;
};

TEST_F(HwDescFileTest, MissingFileLeavesEverythingEmpty)
{
    // A loaded description must not survive a later load of a missing file.
    sb.write_file("/update/hw/sys", file_bytes(make_block(code("01", "10", "00", '3', '2', '1', '2'), "UL865")));
    // hw_desc_load() without an argument reads /update/hw/sys, the file written above, and returns
    // 1 on success.
    ASSERT_EQ(hw_desc_load(), 1);
    ASSERT_EQ(hw_desc_get_platform(), 1u);
    ASSERT_EQ(hw_desc_get_gnss_board_num(), 2u);

    // Loading a missing file returns 0 and must reset every count; board 0's command index going
    // back to -1 shows the defaults are restored rather than left over.
    EXPECT_EQ(hw_desc_load("/update/hw/none"), 0);
    EXPECT_EQ(hw_desc_get_platform(), 0u);
    EXPECT_EQ(hw_desc_get_gnss_board_num(), 0u);
    EXPECT_EQ(hw_desc_get_wifi_num(), 0u);
    EXPECT_EQ(hw_desc_get_bt_num(), 0u);
    EXPECT_EQ(hw_desc_get_gprs_num(), 0u);
    EXPECT_EQ(hw_desc_get_radio_num(), 0u);
    EXPECT_EQ(hw_desc_get_nic_num(), 0u);
    EXPECT_EQ(hw_desc_get_lcd_num(), 0u);
    EXPECT_EQ(hw_desc_get_led_num(), 0u);
    EXPECT_EQ(hw_desc_get_uart_num(), 0u);
    EXPECT_EQ(hw_desc_get_gnss_board(0)->cmd_com_index, -1);
}

TEST_F(HwDescFileTest, ShortFileDecodesAsZeroPadded)
{
    // Serial and code only: the modem text is missing, so the model is unknown.
    std::string head = file_bytes(make_block(code("02", "18", "03", '5', '1', '1', '1'))).substr(0, 31);
    sb.write_file("/update/hw/sys", head);
    ASSERT_EQ(hw_desc_load(), 1);
    EXPECT_EQ(hw_desc_get_platform(), 2u);
    ASSERT_EQ(hw_desc_get_gprs_num(), 1u);
    EXPECT_EQ(hw_desc_get_gprs(0)->gprs_model_type, 0u);
}

TEST_F(HwDescFileTest, GettersOnTheDualBoardPlatform1)
{
    sb.write_file("/update/hw/sys", file_bytes(make_block(code("01", "10", "00", '3', '1', '1', '2'), "UL865")));
    ASSERT_EQ(hw_desc_load(), 1);
    ASSERT_EQ(hw_desc_get_gnss_board_num(), 2u);
    EXPECT_STREQ(hw_desc_get_gnss_board(0)->cmd_com_port_path, "/dev/ttySP1");
    EXPECT_STREQ(hw_desc_get_gnss_board(1)->cmd_com_port_path, "/dev/ttySP0");
    EXPECT_EQ(hw_desc_get_gnss_board(1)->cmd_com_index, 1);
    // Index 4 is past the boards, and nic 1 past the single interface, so both return nullptr.
    EXPECT_EQ(hw_desc_get_gnss_board(4), nullptr);
    EXPECT_STREQ(hw_desc_get_nic_name(0), "eth0");
    EXPECT_EQ(hw_desc_get_nic_name(1), nullptr);
    EXPECT_EQ(hw_desc_get_nic_name(4), nullptr);
    EXPECT_EQ(hw_desc_get_radio(4), nullptr);
    EXPECT_EQ(hw_desc_get_lcd_num(), 1u);
    EXPECT_EQ(hw_desc_get_uart_num(), 2u);
}

TEST_F(HwDescFileTest, MarkerTurnsAnyRadioIntoHxNew)
{
    for (char kind : {'1', '2', '5'}) {
        sb.write_file("/update/hw/sys", file_bytes(make_block(code("02", "00", "99", '0', kind, '2'))));
        ASSERT_EQ(hw_desc_load(), 1);
        ASSERT_EQ(hw_desc_get_radio_num(), 1u);
        // Before the marker exists, the type number is the kind digit plus one, '5' giving 6.
        EXPECT_EQ(hw_desc_get_radio(0)->radio_type, static_cast<uint32_t>(kind - '0' + 1)) << kind;

        // The marker file is created without reloading, so the getter is expected to see it on the
        // next read and report HW_RADIO_HX_NEW with the band unchanged.
        sb.write_file("/data/app/conf/hx_new.txt", "");
        EXPECT_EQ(hw_desc_get_radio(0)->radio_type, HW_RADIO_HX_NEW) << kind;
        EXPECT_EQ(hw_desc_get_radio(0)->band, 2u);
        // Removing the marker keeps it from affecting the next kind.
        std::remove(sb.path("/data/app/conf/hx_new.txt").c_str());
    }
}

TEST_F(HwDescFileTest, ShippedSamplesAndPrintout)
{
    struct Sample {
        const char *file;
        uint32_t platform;
        const char *board;
        const char *modem;
        const char *radio;
        uint32_t bt;
        uint32_t led_num;
    } samples[] = {
        {"platform1.sys", 1, "UB380", "UL865", "hx", 1, 0},
        {"platform2.sys", 2, "B380", "ME909", "satel", 0, 2},
    };
    for (const Sample &s : samples) {
        SCOPED_TRACE(s.file);
        std::ifstream in(std::string(MNG_SOURCE_DIR) + "/etc/hw/" + s.file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A shipped sample must be exactly one block long, or the test stops before loading it.
        ASSERT_EQ(bytes.size(), size_t{HW_FILE_SIZE});
        sb.write_file("/update/hw/sys", bytes);
        ASSERT_EQ(hw_desc_load(), 1);
        EXPECT_EQ(hw_desc_get_platform(), s.platform);
        ASSERT_EQ(hw_desc_get_gnss_board_num(), 1u);
        EXPECT_STREQ(hw_board_type_name(hw_desc_get_gnss_board(0)->board_type), s.board);
        EXPECT_STREQ(hw_modem_model_name(hw_desc_get_gprs(0)->gprs_model_type), s.modem);
        EXPECT_STREQ(hw_radio_type_name(hw_desc_get_radio(0)->radio_type), s.radio);
        EXPECT_EQ(hw_desc_get_bt_num(), s.bt);
        EXPECT_EQ(hw_desc_get_led_num(), s.led_num);

        char *buf = nullptr;
        size_t len = 0;
        // open_memstream sets buf and len only once the stream is flushed or closed, so fclose
        // comes before reading them, and the buffer is released with free.
        FILE *out = open_memstream(&buf, &len);
        hw_desc_print(out);
        fclose(out);
        std::string text(buf, len);
        free(buf);
        // Field labels are checked by substring, so the test holds as long as each label appears
        // somewhere in the report.
        for (const char *field :
             {"gnss_board_num : 1", "cmd_com_port_path : /dev/ttySP", "data_com_index : ", "wifi_num : 1",
              "bluetooth num : ", "gprs num : 1", "gprs_model_type : ", "radio_num : 1", "lcd_num : 1", "x_res : 128",
              "led_only : 0", "led_num : "}) {
            EXPECT_NE(text.find(field), std::string::npos) << field;
        }
        EXPECT_NE(text.find(s.board), std::string::npos);
        EXPECT_NE(text.find(std::string("gprs_model_type : ") + s.modem), std::string::npos);
        // The separator line must start on a new line.
        EXPECT_NE(text.find("\n==========="), std::string::npos);
    }
}
