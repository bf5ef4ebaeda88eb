/*
 * Answers fixed-table lookups between work modes, datalinks, clear sets and error codes.
 * kModeLinks drives both the mode-to-datalinks lookup and the mode names. The reverse lookup first
 * maps a hardware code to its group through kHCodes, then finds the kLinksMode row with that group
 * and software datalink, and picks its rover or base column. Every lookup is a linear scan that
 * takes the first match, and an unknown key gives false, 0, nullptr or "OTHER".
 */
#include "action/work_mode_tables.h"

#include <iterator>

#include "framework/vt_log.h"

namespace
{
// One row per named mode; h and s are the datalinks that wm_datalinks_of_mode hands out for it.
struct mode_links {
    uint32_t mode;
    const char *name;
    uint32_t h;
    uint32_t s;
};
const mode_links kModeLinks[] = {
    {WM_ROVER_CORS, "ROVER_CORS", WM_H_MOBILE, WM_S_CORS},
    {WM_ROVER_GSM, "ROVER_GSM", WM_H_GSM, WM_S_NONE},
    {WM_ROVER_APIS, "ROVER_APIS", WM_H_MOBILE, WM_S_APIS},
    {WM_ROVER_PDA, "ROVER_PDA", WM_H_PDA, WM_S_NONE},
    {WM_ROVER_BUILTIN_RADIO, "ROVER_BUILTIN_RADIO", WM_H_RADIO, WM_S_NONE},
    {WM_BASE_GSM, "BASE_GSM", WM_H_GSM, WM_S_NONE},
    {WM_BASE_APIS, "BASE_APIS", WM_H_MOBILE, WM_S_APIS},
    {WM_BASE_EXTERNAL_RADIO, "BASE_EXTERNAL_RADIO", WM_H_EXT_RADIO, WM_S_NONE},
    {WM_BASE_BUILTIN_RADIO, "BASE_BUILTIN_RADIO", WM_H_RADIO, WM_S_NONE},
    {WM_BASE_COMBINATION, "BASE_COMBINATION", 10, WM_S_COMBINATION},
};

// Datalinks -> (rover mode, base mode); h 0 in a row matches the network group.
struct links_mode {
    // Matched against the group that find_h gives for a hardware code, not against the raw code,
    // so several hardware codes share one row.
    uint32_t h_group; // one of the groups below
    uint32_t s;
    uint32_t rover;
    uint32_t base;
};
enum : uint32_t { G_RADIO = 1, G_NET = 2, G_GSM = 3, G_EXT = 4, G_PDA = 5, G_COMBO = 6 };
// A 0 in the rover or base column means no mode fits that side; the software-datalink 4 row gives
// 0 on both sides.
const links_mode kLinksMode[] = {
    {G_RADIO, WM_S_NONE, WM_ROVER_BUILTIN_RADIO, WM_BASE_BUILTIN_RADIO},
    {G_NET, WM_S_APIS, WM_ROVER_APIS, WM_BASE_APIS},
    {G_NET, WM_S_CORS, WM_ROVER_CORS, 0},
    {G_NET, 4, 0, 0},
    {G_GSM, WM_S_NONE, WM_ROVER_GSM, WM_BASE_GSM},
    {G_EXT, WM_S_NONE, 0, WM_BASE_EXTERNAL_RADIO},
    {G_PDA, WM_S_NONE, WM_ROVER_PDA, 0},
    {G_COMBO, WM_S_COMBINATION, 0, WM_BASE_COMBINATION},
};

// Valid hardware codes: their group and their clear set.
struct h_code {
    uint32_t h;
    uint32_t group;
    uint32_t clear;
};
// clear holds WM_CLEAR_* bits: code 1 clears nothing, and 8 and 16 clear only the radio.
const h_code kHCodes[] = {
    {1, G_RADIO, 0},
    {2, G_NET, WM_CLEAR_ALL},
    {4, G_GSM, WM_CLEAR_ALL},
    {8, G_EXT, WM_CLEAR_RADIO},
    {10, G_COMBO, WM_CLEAR_ALL},
    {16, G_PDA, WM_CLEAR_RADIO},
    {32, G_NET, WM_CLEAR_ALL},
    {40, G_COMBO, WM_CLEAR_ALL},
    {64, G_NET, WM_CLEAR_ALL},
    {72, G_COMBO, WM_CLEAR_ALL},
};
// The software datalink codes that wm_s_datalink_valid accepts.
const uint32_t kSCodes[] = {1, 2, 4, 8, 10};

struct error_text {
    uint32_t code;
    const char *text;
};
const error_text kErrors[] = {
    {0, "none"},
    {1, "link open or link close failed more than 10 times"},
    {100, "built-in radio power off failed more than 10 times"},
    {101, "radio parameters failed more than 10 times"},
    {102, "built-in radio power on failed more than 10 times"},
    {103, "no built-in radio"},
    {300, "mobile dial off failed more than 10 times, or a SIM error"},
    {301, "no SIM card"},
    {303, "dial on failed more than 10 times"},
    {304, "SIM card not registered"},
    {307, "no mobile modem"},
    {400, "Wi-Fi station disconnect failed more than 10 times"},
    {403, "Wi-Fi station connect failed more than 10 times"},
    {404, "no Wi-Fi station"},
    {500, "Ethernet disconnect failed more than 10 times"},
    {502, "Ethernet connect failed more than 10 times"},
    {503, "no Ethernet"},
};

// Returns a pointer into the static table, so it stays valid for the life of the program.
const h_code *find_h(uint32_t h)
{
    for (const h_code &c : kHCodes) {
        if (c.h == h) {
            return &c;
        }
    }
    return nullptr;
}
} // namespace

bool wm_datalinks_of_mode(uint32_t mode, uint32_t *h_datalink, uint32_t *s_datalink)
{
    for (const mode_links &m : kModeLinks) {
        if (m.mode == mode) {
            *h_datalink = m.h;
            *s_datalink = m.s;
            return true;
        }
    }
    return false;
}

// Example: h 2 and s WM_S_CORS give group G_NET, which selects the CORS row; a rover base mode
// returns ROVER_CORS, and any other base mode returns 0.
uint32_t wm_mode_of_datalinks(uint32_t h_datalink, uint32_t s_datalink, uint32_t base_mode)
{
    const h_code *h = find_h(h_datalink);
    if (h == nullptr) {
        return 0;
    }
    for (const links_mode &r : kLinksMode) {
        if (r.h_group == h->group && r.s == s_datalink) {
            // Every base_mode except WM_BASE_MODE_ROVER, including 0 and auto, takes the base
            // column.
            return base_mode == WM_BASE_MODE_ROVER ? r.rover : r.base;
        }
    }
    return 0;
}

bool wm_h_datalink_valid(uint32_t h_datalink)
{
    return find_h(h_datalink) != nullptr;
}

bool wm_s_datalink_valid(uint32_t s_datalink)
{
    for (uint32_t s : kSCodes) {
        if (s == s_datalink) {
            return true;
        }
    }
    return false;
}

// Callers cannot tell an invalid code from code 1, because both return 0; only the log line tells
// them apart.
uint32_t work_mode_get_clear_datalink_filed(uint32_t h_datalink)
{
    const h_code *h = find_h(h_datalink);
    if (h == nullptr) {
        VT_LOG(VT_LOG_ERROR, "[work mode] Invalid hardware datalink\n");
        return 0;
    }
    return h->clear;
}

const char *wm_error_text(uint32_t code)
{
    for (const error_text &e : kErrors) {
        if (e.code == code) {
            return e.text;
        }
    }
    return nullptr;
}

const char *wm_mode_name(uint32_t mode)
{
    for (const mode_links &m : kModeLinks) {
        if (m.mode == mode) {
            return m.name;
        }
    }
    // Unknown modes, 0 and WM_OTHER included, all come back as "OTHER".
    return "OTHER";
}
