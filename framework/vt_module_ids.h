// Module identities: the seven cooperating processes and their names.
#pragma once
#include <cstdint>

enum : uint32_t {
    VT_MOD_ID_MNG = 0,
    VT_MOD_ID_GNSS = 1,
    VT_MOD_ID_DSM = 2,
    VT_MOD_ID_MISC = 3,
    VT_MOD_ID_FILE = 4,
    VT_MOD_ID_UI = 5,
    VT_MOD_ID_CGI = 6,
    VT_MOD_ID_MAX = 6,
    VT_MOD_NUM = 7,
};

struct vt_app_name {
    uint32_t id;
    const char *name;
};

extern const vt_app_name s_app_names[VT_MOD_NUM];

inline bool vt_mod_id_valid(uint32_t id)
{
    return id <= VT_MOD_ID_MAX;
}

// Name of a module id, or nullptr (logged) for an invalid id.
const char *get_app_name(uint32_t uModId);

// Module id for a name ("gnss", "dsm", ...) or a decimal id text; -1 when unknown.
int vt_mod_id_from_name(const char *name);
