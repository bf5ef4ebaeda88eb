// The factory hardware file "/update/hw/sys": a 167-byte block written at the
// factory. Only three fields are read by the manager; the rest is reserved.
//
//   offset  width  content
//        0     11  reserved
//       11      7  serial number text (no terminator)
//       18     13  hardware code, one ASCII character per field:
//                    0-1   '1' in either position marks a valid code
//                    2-3   product code "01".."05" (platform 1..5)
//                    4-5   GNSS board set, decimal
//                    6-7   display code, decimal
//                    8     cellular network type
//                    9     radio kind
//                    10    radio band
//                    11    wifi / bluetooth
//                    12    reserved
//       31     95  reserved
//      126     41  modem model text (only the first five characters count)
//
// A shorter file reads as if padded with zero bytes.
#pragma once
#include <cstddef>
#include <cstdint>

enum : size_t {
    HW_FILE_SIZE = 167,
    HW_FILE_SERIAL_OFF = 11,
    HW_FILE_SERIAL_LEN = 7,
    HW_FILE_CODE_OFF = 18,
    HW_FILE_CODE_LEN = 13,
    HW_FILE_MODEM_OFF = 126,
    HW_FILE_MODEM_LEN = HW_FILE_SIZE - HW_FILE_MODEM_OFF,
};

#define HW_FILE_PATH "/update/hw/sys"

// Clears `buf` (HW_FILE_SIZE bytes) and reads up to HW_FILE_SIZE bytes of `path`
// (nullptr: HW_FILE_PATH) under the root into it. Returns 1 when the file
// cannot be opened, 0 otherwise.
int sys_read_hw_file(uint8_t *buf, const char *path = nullptr);

// The serial number text of a block, terminated (out holds HW_FILE_SERIAL_LEN + 1).
void sys_hw_file_serial(const uint8_t *buf, char *out);
