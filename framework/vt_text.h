// Text helpers shared by every layer: the one way to fill a fixed-width text
// field of a record or payload, and the one check that a text stays on one
// line (what may go into a line-based file, a mail header or a log line).
#pragma once
#include <cstddef>
#include <cstdint>

// Copies at most min(width, max_chars) characters of `src` (nullptr = "") into
// the `width`-byte field and fills the rest with zeros. A text as long as the
// field fills it without a terminator, as fixed-width fields are read.
void vt_text_put(char *dst, size_t width, const char *src, size_t max_chars = SIZE_MAX);
template <size_t N> void vt_text_put(char (&dst)[N], const char *src, size_t max_chars = SIZE_MAX)
{
    vt_text_put(dst, N, src, max_chars);
}

// True when the text (up to `len` bytes or its terminator) holds no control
// character: no line break, carriage return, tab or DEL. nullptr is one line.
bool vt_text_single_line(const char *text, size_t len = SIZE_MAX);
