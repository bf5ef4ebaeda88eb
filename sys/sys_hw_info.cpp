#include "sys/sys_hw_info.h"

#include <algorithm>
#include <cstring>

#include "framework/vt_share_data.h"
#include "sys/sys_hw_file.h"

int sys_get_hw_info(sys_hw_info *out)
{
    std::memset(out, 0, sizeof(*out));
    std::memcpy(out->firmware, VT_FIRMWARE_VERSION, std::min(sizeof(out->firmware) - 1, strlen(VT_FIRMWARE_VERSION)));
    uint8_t block[HW_FILE_SIZE];
    if (sys_read_hw_file(block) != 0) {
        return -1;
    }
    std::memcpy(out->serial, block + HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN);
    std::memcpy(out->hw_code, block + HW_FILE_CODE_OFF, HW_FILE_CODE_LEN);
    std::memcpy(out->modem, block + HW_FILE_MODEM_OFF, HW_FILE_MODEM_LEN);
    return 0;
}
