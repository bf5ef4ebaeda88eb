/*
 * Fills a caller's 167-byte buffer from the factory hardware file and copies the serial text out
 * of it with a terminator.
 */
#include "sys/sys_hw_file.h"

#include <cstdio>
#include <cstring>

#include "framework/vt_path.h"

int sys_read_hw_file(uint8_t *buf, const char *path)
{
    if (buf == nullptr) {
        return 1;
    }
    std::memset(buf, 0, HW_FILE_SIZE);
    FILE *fp = fopen(vt_path(path != nullptr ? path : HW_FILE_PATH).c_str(), "rbe");
    if (fp == nullptr) {
        return 1;
    }
    size_t got = 0;
    // Short reads repeat until the block is full; end of file or a read error stops early, and the
    // call still returns 0 with the rest of the block zero.
    while (got < HW_FILE_SIZE) {
        size_t n = fread(buf + got, 1, HW_FILE_SIZE - got, fp);
        if (n == 0) {
            break;
        }
        got += n;
    }
    fclose(fp);
    return 0;
}

void sys_hw_file_serial(const uint8_t *buf, char *out)
{
    std::memcpy(out, buf + HW_FILE_SERIAL_OFF, HW_FILE_SERIAL_LEN);
    out[HW_FILE_SERIAL_LEN] = '\0';
}
