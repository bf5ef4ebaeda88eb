// The receiver's hardware information as the web interface and the device
// protocol both receive it (108 bytes): the factory file's serial number and
// hardware code, then what the hardware description decoded from them.
#pragma once
#include <cstdint>

enum : uint32_t {
    SYS_HW_INFO_TEXT_SIZE = 20,
};

#pragma pack(push, 1)
struct sys_hw_info {
    char serial[SYS_HW_INFO_TEXT_SIZE];  // serial number text
    char hw_code[SYS_HW_INFO_TEXT_SIZE]; // the 13 hardware code characters
    char board[SYS_HW_INFO_TEXT_SIZE];   // first GNSS board's name
    char radio[SYS_HW_INFO_TEXT_SIZE];   // built-in radio's name
    char modem[SYS_HW_INFO_TEXT_SIZE];   // modem model's name
    uint32_t platform;
    uint32_t nic_num;
};
#pragma pack(pop)
static_assert(sizeof(sys_hw_info) == 108, "hardware information is 108 bytes");

// Fills `out` (zero padded); -1 when the hardware file cannot be read.
int sys_get_hw_info(sys_hw_info *out);
