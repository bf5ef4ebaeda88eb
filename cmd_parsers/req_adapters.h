// Adapters from configuration accessors to the engine's byte-level read/write
// hooks: the wire value is the accessor's value type, copied byte for byte and
// cut or zero-padded to the row's size. A row names an accessor as
// REQ_READ(T, conf_get_x) / REQ_WRITE(T, conf_set_x).
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>

// A request record of type T from `len` bytes, cut or zero-padded.
template <typename T> T req_take(const uint8_t *in, uint32_t len)
{
    T v{};
    std::memcpy(&v, in, std::min<size_t>(len, sizeof(T)));
    return v;
}

// A wire value of type T into an answer of `len` bytes, cut or zero-padded; 0.
template <typename T> int req_put(uint8_t *out, uint32_t len, const T &v)
{
    std::memset(out, 0, len);
    std::memcpy(out, &v, std::min<size_t>(len, sizeof(T)));
    return 0;
}

template <typename T, int (*Get)(T *)> int req_read_value(uint8_t *out, uint32_t len)
{
    T v{};
    if (Get(&v) != 0) {
        return -1;
    }
    std::memset(out, 0, len);
    std::memcpy(out, &v, std::min<size_t>(len, sizeof(T)));
    return 0;
}

template <typename T, int (*Set)(T)> int req_write_value(const uint8_t *in, uint32_t len)
{
    T v{};
    std::memcpy(&v, in, std::min<size_t>(len, sizeof(T)));
    return Set(v);
}

template <typename T, int (*Set)(const T *)> int req_write_record(const uint8_t *in, uint32_t len)
{
    T v{};
    std::memcpy(&v, in, std::min<size_t>(len, sizeof(T)));
    return Set(&v);
}

#define REQ_READ(T, fn) .read = req_read_value<T, fn>, .read_name = #fn
#define REQ_WRITE(T, fn) .write = req_write_value<T, fn>, .write_name = #fn
#define REQ_WRITE_REC(T, fn) .write = req_write_record<T, fn>, .write_name = #fn
