// Work modes and datalinks: the mode <-> datalink mappings, the datalinks a
// switch must clear first, the valid codes, the error codes of a switch and
// the layouts of its request and result.
#pragma once
#include <cstddef>
#include <cstdint>

enum wm_mode : uint32_t {
    WM_ROVER_CORS = 1,
    WM_ROVER_GSM = 2,
    WM_ROVER_APIS = 3,
    WM_ROVER_PDA = 4,
    WM_ROVER_BUILTIN_RADIO = 5,
    WM_BASE_GSM = 6,
    WM_BASE_APIS = 7,
    WM_BASE_EXTERNAL_RADIO = 8,
    WM_BASE_BUILTIN_RADIO = 9,
    WM_BASE_COMBINATION = 10,
    WM_OTHER = 11,
};

// Hardware datalink bits.
enum : uint32_t {
    WM_H_RADIO = 1,
    WM_H_MOBILE = 2,
    WM_H_GSM = 4,
    WM_H_EXT_RADIO = 8,
    WM_H_PDA = 16,
    WM_H_WIFI_STA = 32,
    WM_H_ETHERNET = 64,
};
// Software datalinks.
enum : uint32_t {
    WM_S_CORS = 1,
    WM_S_APIS = 2,
    WM_S_NONE = 8,
    WM_S_COMBINATION = 10,
};
// Bits of the clear set.
enum : uint32_t {
    WM_CLEAR_MOBILE = 1,
    WM_CLEAR_RADIO = 2,
    WM_CLEAR_WIFI_STA = 4,
    WM_CLEAR_ETHERNET = 8,
    WM_CLEAR_ALL = 15,
};
// Base mode of a request.
enum : uint32_t {
    WM_BASE_MODE_ROVER = 1,
    WM_BASE_MODE_AUTO = 2,
    WM_BASE_MODE_FIXED = 3,
};
// Result word of the final answer.
enum : uint32_t {
    WM_RESULT_OK = 1,
    WM_RESULT_FAILED = 2,
    WM_RESULT_TIMEOUT = 3,
};

#pragma pack(push, 1)
// A switch request (after the requester's module word of the shared device set
// it is the whole command data).
struct wm_request {
    uint32_t module; // 2 dsm, 5 ui, 6 cgi
    uint32_t h_datalink;
    uint32_t s_datalink;
    uint32_t work_mode;
    double lat;
    double lon;
    double height;
    uint32_t base_mode;
};
// The final answer (command 28).
struct wm_result {
    uint32_t result;
    uint32_t code;
};
#pragma pack(pop)
static_assert(sizeof(wm_request) == 44);
static_assert(offsetof(wm_request, lat) == 16);
static_assert(offsetof(wm_request, base_mode) == 40);
static_assert(sizeof(wm_result) == 8);

// Datalinks of a mode (requests from ui and cgi); false for an unknown mode.
bool wm_datalinks_of_mode(uint32_t mode, uint32_t *h_datalink, uint32_t *s_datalink);
// Mode of datalinks and base mode (requests from dsm); 0 when none fits.
uint32_t wm_mode_of_datalinks(uint32_t h_datalink, uint32_t s_datalink, uint32_t base_mode);
bool wm_h_datalink_valid(uint32_t h_datalink);
bool wm_s_datalink_valid(uint32_t s_datalink);
// Datalinks to clear before target h_datalink comes up (WM_CLEAR_* bits);
// an invalid code is logged and gives 0.
uint32_t work_mode_get_clear_datalink_filed(uint32_t h_datalink);
// Meaning of an error code, nullptr for an unknown one.
const char *wm_error_text(uint32_t code);
// Stored name of a mode: "ROVER_CORS" .. "BASE_COMBINATION", else "OTHER".
const char *wm_mode_name(uint32_t mode);
