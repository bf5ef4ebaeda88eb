// OEM customer file.
#include "conf/conf_oem.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "conf/conf_atomic.h"
#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "framework/vt_text.h"

namespace
{
// Each key includes its colon, and the order matches the value and buffer arrays in both
// functions: index 0 manufacturer through index 3 receiver type.
const char *const kKeys[] = {"Antenna_Manufacturer:", "Antenna_Type:", "Radio_Protocol:", "Rec_Type:"};

int write_file(const std::string &text)
{
    // The text is written through the atomic file helpers: open, write, then commit.
    conf_atomic_file out;
    std::string path = vt_path(CONF_OEM_FILE);
    // One retry: the first open may meet a file system still settling.
    if (conf_atomic_open(&out, path) != 0) {
        VT_LOG(VT_LOG_ERROR, "++ open oem config file failed -- errno[ %d ]\n", errno);
        if (conf_atomic_open(&out, path) != 0) {
            VT_LOG(VT_LOG_ERROR, "++ open oem config file failed -- errno[ %d ]\n", errno);
            return -1;
        }
    }
    // A failed write calls abort; a failed commit is only logged.
    if (conf_atomic_write(&out, text.data(), text.size()) != 0) {
        conf_atomic_abort(&out);
        VT_LOG(VT_LOG_ERROR, "++ write oem config file failed -- errno[ %d ]\n", errno);
        return -1;
    }
    if (conf_atomic_commit(&out) != 0) {
        VT_LOG(VT_LOG_ERROR, "++ write oem config file failed -- errno[ %d ]\n", errno);
        return -1;
    }
    return 0;
}
} // namespace

int conf_set_oem_customer_info(const char *manufacturer, const char *ant_type, const char *radio_protocol,
                               const char *rec_type)
{
    // All four values are checked before any text is built, so one bad value leaves the file as it
    // was.
    const char *values[] = {manufacturer, ant_type, radio_protocol, rec_type};
    for (const char *v : values) {
        if (v == nullptr || !vt_text_single_line(v)) {
            VT_LOG(VT_LOG_ERROR, "invalid oem text\n");
            return -1;
        }
    }
    std::string text;
    // Each value becomes "key:value\n"; a manufacturer "X" gives the line
    // "Antenna_Manufacturer:X".
    for (size_t i = 0; i < 4; ++i) {
        text += kKeys[i];
        text += values[i];
        text += '\n';
    }
    return write_file(text);
}

int conf_get_oem_customer_info(char *manufacturer, char *ant_type, char *radio_protocol, char *rec_type, size_t len)
{
    // Buffers are cleared as they are checked, so keys absent from the file read back empty; a
    // null buffer stops the loop with the earlier buffers already cleared.
    char *out[] = {manufacturer, ant_type, radio_protocol, rec_type};
    for (char *o : out) {
        if (o == nullptr || len == 0) {
            VT_LOG(VT_LOG_ERROR, "Parameter error: oem buffers are null\n");
            return -1;
        }
        o[0] = '\0';
    }
    // The "e" in the mode is the glibc close-on-exec flag.
    FILE *fp = std::fopen(vt_path(CONF_OEM_FILE).c_str(), "re");
    if (fp == nullptr) {
        VT_LOG(VT_LOG_WARN, "++ oem.cfg not exist...\n");
        return -1;
    }
    // CONF_OEM_LINE_MAX characters plus the terminator: 100 bytes.
    char line[CONF_OEM_LINE_MAX + 1];
    for (;;) {
        // A line of up to 99 characters; the rest of a longer line is dropped.
        size_t n = 0;
        int c = 0;
        while ((c = std::fgetc(fp)) != EOF && c != '\n') {
            if (n < CONF_OEM_LINE_MAX) {
                line[n++] = static_cast<char>(c);
            }
        }
        // A last line without a newline is still parsed; only EOF with nothing read ends the loop.
        if (c == EOF && n == 0) {
            break;
        }
        line[n] = '\0';
        // Cuts at the first '\r', so CRLF files read the same as LF files.
        line[std::strcspn(line, "\r")] = '\0';
        for (size_t i = 0; i < 4; ++i) {
            size_t klen = std::strlen(kKeys[i]);
            // Prefix match including the colon, so "Rec_Type:abc" yields "abc".
            if (std::strncmp(line, kKeys[i], klen) == 0) {
                // The value is truncated to len - 1 characters; a key that appears again later
                // overwrites the earlier value.
                snprintf(out[i], len, "%s", line + klen);
                break;
            }
        }
    }
    std::fclose(fp);
    return 0;
}
