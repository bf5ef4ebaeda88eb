// Hardware description decoder: any factory block, however malformed, decodes
// to counts within the tables without reading outside the block.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    uint8_t block[HW_FILE_SIZE] = {};
    std::memcpy(block, data, size < HW_FILE_SIZE ? size : HW_FILE_SIZE);
    hw_desc d;
    hw_desc_decode(block, &d);
    if (d.platform > HW_PLATFORM_MAX || d.gnss_board_num > HW_GNSS_BOARD_MAX || d.radio_num > HW_RADIO_MAX ||
        d.wifi_num > HW_WIFI_MAX || d.bt_num > HW_BT_MAX || d.gprs_num > HW_GPRS_MAX || d.uart_num > HW_UART_MAX ||
        d.nic_num > HW_NIC_MAX) {
        abort();
    }
    for (uint32_t i = 0; i < d.gnss_board_num; ++i) {
        if (hw_board_type_name(d.gnss_board[i].board_type) == nullptr) {
            abort();
        }
    }
    return 0;
}
