/*
 * Builds the packed hardware information record: the serial and hardware code come straight from
 * the factory block, while the board, radio and modem names come from slot 0 of the decoded
 * hardware description.
 */
#include "sys/sys_hw_info.h"

#include <cstring>

#include "framework/vt_text.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"

int sys_get_hw_info(sys_hw_info *out)
{
    *out = {};
    uint8_t block[HW_FILE_SIZE] = {};
    if (sys_read_hw_file(block) != 0) {
        return -1;
    }
    char serial[HW_FILE_SERIAL_LEN + 1] = {};
    sys_hw_file_serial(block, serial);
    vt_text_put(out->serial, serial);
    // The 13 code bytes are copied raw; the record was zeroed above, so the remaining 7 bytes of
    // the field act as the terminator.
    std::memcpy(out->hw_code, block + HW_FILE_CODE_OFF, HW_FILE_CODE_LEN);
    // A null slot leaves the name empty instead of looking it up in a table.
    const hw_gnss_board *board = hw_desc_get_gnss_board(0);
    vt_text_put(out->board, board != nullptr ? hw_board_type_name(board->board_type) : "");
    const hw_radio *radio = hw_desc_get_radio(0);
    vt_text_put(out->radio, radio != nullptr ? hw_radio_type_name(radio->radio_type) : "");
    const hw_gprs *gprs = hw_desc_get_gprs(0);
    vt_text_put(out->modem, gprs != nullptr ? hw_modem_model_name(gprs->gprs_model_type) : "");
    out->platform = hw_desc_get_platform();
    out->nic_num = hw_desc_get_nic_num();
    return 0;
}
