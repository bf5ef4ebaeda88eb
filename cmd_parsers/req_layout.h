// Field descriptors of answer payloads: a layout names the fields of a packed
// struct (name, kind, offset, element size, element count) so that tools can
// print an answer as named values. The struct stays the one place of the
// layout: REQ_LAYOUT takes offsets and sizes from it with offsetof/sizeof and
// the kind from each member's type.
#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

enum req_field_kind : uint8_t {
    REQ_U8,
    REQ_U16,
    REQ_U32,
    REQ_I32,
    REQ_F32,
    REQ_F64,
    REQ_TEXT,   // zero-padded text of `size` bytes
    REQ_BYTES,  // raw bytes of `size`
    REQ_RECORD, // a nested layout (`sub`) of `size` bytes
};

struct req_layout;

// One field: `count` elements of `size` bytes from `offset`.
struct req_field {
    const char *name;
    req_field_kind kind;
    uint32_t offset;
    uint32_t size;
    uint32_t count;
    const req_layout *sub; // REQ_RECORD only
};

struct req_layout {
    const char *name;
    const req_field *fields;
    uint32_t count;
    uint32_t size;
};

// Elements of a member type (1 for a scalar or a record).
template <typename M>
inline constexpr uint32_t req_elements = static_cast<uint32_t>(sizeof(M) / sizeof(std::remove_all_extents_t<M>));

// The field of a member of type M: arrays of a scalar are a count of it, char
// arrays are texts (char[N][W]: N texts of W bytes), uint8_t arrays are bytes.
template <typename M> constexpr req_field req_make_field(const char *name, size_t offset)
{
    using E = std::remove_cv_t<std::remove_all_extents_t<M>>;
    const uint32_t n = req_elements<M>;
    const auto off = static_cast<uint32_t>(offset);
    if constexpr (std::is_same_v<E, char>) {
        constexpr size_t rank = std::rank_v<M>;
        const auto width = static_cast<uint32_t>(rank == 0 ? 1 : std::extent_v < M, rank == 0 ? 0 : rank - 1 >);
        return {name, REQ_TEXT, off, width, n / width, nullptr};
    } else if constexpr (std::is_same_v<E, uint8_t>) {
        return std::is_array_v<M> ? req_field{name, REQ_BYTES, off, n, 1, nullptr}
                                  : req_field{name, REQ_U8, off, 1, 1, nullptr};
    } else if constexpr (std::is_enum_v<E>) {
        return req_make_field<std::underlying_type_t<E>>(name, offset);
    } else {
        static_assert(std::is_same_v<E, uint16_t> || std::is_same_v<E, uint32_t> || std::is_same_v<E, int32_t> ||
                          std::is_same_v<E, float> || std::is_same_v<E, double>,
                      "a field kind for this member type");
        constexpr req_field_kind kind = std::is_same_v<E, uint16_t>   ? REQ_U16
                                        : std::is_same_v<E, uint32_t> ? REQ_U32
                                        : std::is_same_v<E, int32_t>  ? REQ_I32
                                        : std::is_same_v<E, float>    ? REQ_F32
                                                                      : REQ_F64;
        return {name, kind, off, static_cast<uint32_t>(sizeof(E)), n, nullptr};
    }
}

// clang-format off
// A layout of struct Type with the fields listed by REQ_F / REQ_SUB:
//   REQ_LAYOUT(kLayoutEthIp, cgi_eth_ip, REQ_F(ip), REQ_F(gateway), ...);
#define REQ_LAYOUT(var, Type, ...)                                                    \
    namespace var##_def {                                                             \
    using T = Type;                                                                   \
    constexpr req_field fields[] = {__VA_ARGS__};                                     \
    }                                                                                 \
    constexpr req_layout var = {#Type, var##_def::fields,                             \
                                static_cast<uint32_t>(std::size(var##_def::fields)),  \
                                static_cast<uint32_t>(sizeof(Type))}
// A member of the layout's struct (nested members as REQ_F(stream.port)).
#define REQ_F(m) req_make_field<decltype(std::declval<T &>().m)>(#m, offsetof(T, m))
// A member that is a record (or array of records) described by layout `sub`.
#define REQ_SUB(m, sub)                                                                       \
    req_field{#m, REQ_RECORD, static_cast<uint32_t>(offsetof(T, m)),                          \
              static_cast<uint32_t>(sizeof(std::remove_all_extents_t<decltype(T::m)>)),       \
              req_elements<decltype(T::m)>, &(sub)}
// clang-format on

// Answers that are one value (a scalar, or an array of one), read straight
// from the configuration: one field named "value".
namespace req_layout_def
{
template <typename V> constexpr const char *value_name()
{
    using E = std::remove_all_extents_t<V>;
    constexpr bool arr = std::is_array_v<V>;
    if constexpr (std::is_same_v<E, char>) {
        return arr ? "text" : "char";
    } else if constexpr (std::is_same_v<E, uint8_t>) {
        return arr ? "bytes" : "u8";
    } else if constexpr (std::is_same_v<E, uint16_t>) {
        return arr ? "u16[]" : "u16";
    } else if constexpr (std::is_same_v<E, uint32_t>) {
        return arr ? "u32[]" : "u32";
    } else if constexpr (std::is_same_v<E, int32_t>) {
        return arr ? "i32[]" : "i32";
    } else if constexpr (std::is_same_v<E, float>) {
        return arr ? "f32[]" : "f32";
    } else {
        return arr ? "f64[]" : "f64";
    }
}
template <typename V> struct value {
    static constexpr req_field fields[] = {req_make_field<V>("value", 0)};
    static constexpr req_layout layout = {value_name<V>(), fields, 1, static_cast<uint32_t>(sizeof(V))};
};
struct result {
    static constexpr req_field fields[] = {req_make_field<uint32_t>("result", 0)};
    static constexpr req_layout layout = {"result", fields, 1, 4};
};
} // namespace req_layout_def

// The one-value layout of a value type; nullptr for records (they name theirs).
template <typename V> constexpr const req_layout *req_value_layout()
{
    if constexpr (std::is_arithmetic_v<std::remove_all_extents_t<V>>) {
        return &req_layout_def::value<V>::layout;
    } else {
        return nullptr;
    }
}
// The one-value layout of any value type, e.g. kLayoutOf<int32_t[7]>.
template <typename V> inline constexpr const req_layout &kLayoutOf = req_layout_def::value<V>::layout;
inline constexpr const req_layout &kLayoutU8 = req_layout_def::value<uint8_t>::layout;
inline constexpr const req_layout &kLayoutU16 = req_layout_def::value<uint16_t>::layout;
inline constexpr const req_layout &kLayoutU32 = req_layout_def::value<uint32_t>::layout;
inline constexpr const req_layout &kLayoutI32 = req_layout_def::value<int32_t>::layout;
inline constexpr const req_layout &kLayoutF32 = req_layout_def::value<float>::layout;
// The set result word of every setting and forwarded setting (1 done, 2 refused, ...).
inline constexpr const req_layout &kLayoutResult = req_layout_def::result::layout;

// 0 when every field lies inside the layout, has the size of its kind and
// overlaps no other (nested layouts checked too); -1 with the first fault in `why`.
int req_layout_check(const req_layout &layout, char *why, size_t why_len);
