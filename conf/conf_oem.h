// OEM customer file "/data/app/conf/oem.cfg": four "key:value" lines
// (antenna manufacturer, antenna type, radio protocol, receiver type).
#pragma once
#include <cstddef>

#define CONF_OEM_FILE "/data/app/conf/oem.cfg"

enum : size_t {
    CONF_OEM_LINE_MAX = 99, // characters of a line read back
};

// Publishes the receiver type in the shared data area, then replaces the file.
// Texts with a line break or another control character are refused (-1,
// nothing changed): each value must stay on its own line.
int conf_set_oem_customer_info(const char *manufacturer, const char *ant_type, const char *radio_protocol,
                               const char *rec_type);
// Clears the four buffers (each `len` bytes), then fills those whose key is in
// the file. -1 when the file does not exist.
int conf_get_oem_customer_info(char *manufacturer, char *ant_type, char *radio_protocol, char *rec_type, size_t len);
