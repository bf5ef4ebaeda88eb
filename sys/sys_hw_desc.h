// Hardware description: decoded once at start-up from the factory hardware
// file, then asked by every part that drives hardware (boards and their ports,
// display or LEDs, modem, radio, wifi, bluetooth, user ports, interfaces).
#pragma once
#include <cstdint>
#include <cstdio>

enum : uint32_t {
    HW_GNSS_BOARD_MAX = 4,
    HW_WIFI_MAX = 4,
    HW_BT_MAX = 4,
    HW_GPRS_MAX = 4,
    HW_RADIO_MAX = 4,
    HW_UART_MAX = 4,
    HW_NIC_MAX = 4,
    HW_PLATFORM_MAX = 5,
};

// GNSS board types (index of the board name table).
enum : uint32_t {
    HW_BOARD_UB370 = 0,
    HW_BOARD_UB380 = 1,
    HW_BOARD_BD930 = 2,
    HW_BOARD_BD950 = 3,
    HW_BOARD_BD970 = 4,
    HW_BOARD_BD982 = 5,
    HW_BOARD_OEM615 = 6,
    HW_BOARD_OEM617 = 7,
    HW_BOARD_OEM628 = 8,
    HW_BOARD_OEM628E = 9,
    HW_BOARD_VT370 = 10,
    HW_BOARD_B380 = 11,
    HW_BOARD_B380P = 12,
    HW_BOARD_P207 = 13,
    HW_BOARD_P307 = 14,
    HW_BOARD_UB280 = 15,
    HW_BOARD_UBLOX = 16,
};

// Radio types (index of the radio type name table).
enum : uint32_t {
    HW_RADIO_UNKNOW = 0,
    HW_RADIO_NONE = 1,
    HW_RADIO_SATEL = 2,
    HW_RADIO_WOODPECKERS = 3,
    HW_RADIO_DIY = 4,
    HW_RADIO_DIY_RS = 5,
    HW_RADIO_HX = 6,
    HW_RADIO_HX_NEW = 7,
};

#define HW_HX_NEW_MARKER "/data/app/conf/hx_new.txt"

// A null path means no port; index -1 means none.
struct hw_gnss_board {
    uint32_t board_type;
    const char *cmd_com_port_path;
    int32_t cmd_com_index;
    const char *data_com_port_path;
    int32_t data_com_index;
};

struct hw_wifi {
    uint32_t model_type;
    const char *wlan_name;
};

struct hw_bt {
    uint32_t model;
};

struct hw_gprs {
    uint32_t gprs_type;       // network type
    uint32_t gprs_model_type; // modem model
};

struct hw_radio {
    uint32_t radio_type;
    uint32_t band;
    const char *model_name;
    const char *port_path;
};

struct hw_display {
    uint32_t lcd_num;
    uint32_t x_res;
    uint32_t y_res;
    uint32_t orientation;
    uint32_t led_only; // 1 = LED-only panel
    uint32_t led_num;
};

struct hw_desc {
    uint32_t platform; // 0 unknown, 1..5
    uint32_t gnss_board_num;
    hw_gnss_board gnss_board[HW_GNSS_BOARD_MAX];
    uint32_t wifi_num;
    hw_wifi wifi[HW_WIFI_MAX];
    uint32_t bt_num;
    hw_bt bt[HW_BT_MAX];
    uint32_t gprs_num;
    hw_gprs gprs[HW_GPRS_MAX];
    uint32_t radio_num;
    hw_radio radio[HW_RADIO_MAX];
    hw_display display;
    uint32_t uart_num;
    const char *uart_path[HW_UART_MAX];
    uint32_t nic_num;
    const char *nic_name[HW_NIC_MAX];
};

// Decodes a 167-byte factory block into `d` (cleared first).
void hw_desc_decode(const uint8_t *block, hw_desc *d);

// Loads `path` (nullptr: "/update/hw/sys", under the root) into the process's
// description. Returns 1 when decoded, 0 when the file cannot be opened (the
// description then stays empty, platform 0).
int hw_desc_load(const char *path = nullptr);

// Writes every section of the description, "=" lines between sections.
void hw_desc_print(FILE *out = stdout);

uint32_t hw_desc_get_platform();
uint32_t hw_desc_get_gnss_board_num();
const hw_gnss_board *hw_desc_get_gnss_board(uint32_t slot); // slot 0..3, else nullptr
uint32_t hw_desc_get_wifi_num();
const hw_wifi *hw_desc_get_wifi(uint32_t slot);
uint32_t hw_desc_get_bt_num();
uint32_t hw_desc_get_gprs_num();
const hw_gprs *hw_desc_get_gprs(uint32_t slot);
uint32_t hw_desc_get_nic_num();
const char *hw_desc_get_nic_name(uint32_t slot); // slot 0..3, else nullptr
uint32_t hw_desc_get_radio_num();
// Slot 0..3, else nullptr. With the marker file present the record's radio
// type is first set to "hx_new".
const hw_radio *hw_desc_get_radio(uint32_t slot);
uint32_t hw_desc_get_lcd_num();
uint32_t hw_desc_get_led_num();
const hw_display *hw_desc_get_display();
uint32_t hw_desc_get_uart_num();
const char *hw_desc_get_uart_path(uint32_t slot);

// Name tables; an out-of-range value gives the name in the table's last row.
const char *hw_board_type_name(uint32_t v);
const char *hw_modem_model_name(uint32_t v);
const char *hw_net_type_name(uint32_t v);
const char *hw_radio_type_name(uint32_t v);
const char *hw_radio_band_name(uint32_t v);
const char *hw_wifi_model_name(uint32_t v); // also the bluetooth model

// Receiver name used when no OEM receiver type is set (platform 0..5).
const char *hw_default_receiver_name(uint32_t platform);
