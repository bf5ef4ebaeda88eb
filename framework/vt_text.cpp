/*
 * Fills fixed-width text fields and checks that a text holds no control bytes.
 */
#include "framework/vt_text.h"

#include <cstring>

void vt_text_put(char *dst, size_t width, const char *src, size_t max_chars)
{
    if (dst == nullptr || width == 0) {
        return;
    }
    // For width 8 and source "abcdefghij", 8 bytes are copied and no zero is left.
    size_t limit = width < max_chars ? width : max_chars;
    size_t n = src != nullptr ? strnlen(src, limit) : 0;
    if (n > 0) {
        std::memcpy(dst, src, n);
    }
    std::memset(dst + n, 0, width - n);
}

bool vt_text_single_line(const char *text, size_t len)
{
    if (text == nullptr) {
        return true;
    }
    // Bytes from 0x80 up pass, so multibyte UTF-8 text counts as one line.
    for (size_t i = 0; i < len && text[i] != '\0'; ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7f) {
            return false;
        }
    }
    return true;
}
