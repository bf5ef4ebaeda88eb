// The receiver's hardware information as the device protocol passes it
// (108 bytes), read from the factory hardware file.
#pragma once
#include <cstdint>

enum : uint32_t {
    SYS_HW_INFO_SERIAL_SIZE = 20,
    SYS_HW_INFO_CODE_SIZE = 20,
    SYS_HW_INFO_MODEM_SIZE = 48,
    SYS_HW_INFO_VERSION_SIZE = 20,
};

#pragma pack(push, 1)
struct sys_hw_info {
    char serial[SYS_HW_INFO_SERIAL_SIZE];    // serial number text
    char hw_code[SYS_HW_INFO_CODE_SIZE];     // the 13 hardware code characters
    char modem[SYS_HW_INFO_MODEM_SIZE];      // modem model text
    char firmware[SYS_HW_INFO_VERSION_SIZE]; // firmware version text
};
#pragma pack(pop)
static_assert(sizeof(sys_hw_info) == 108, "hardware information is 108 bytes");

// Fills `out` (zero padded); -1 when the hardware file cannot be read (the
// record then holds only the firmware version).
int sys_get_hw_info(sys_hw_info *out);
