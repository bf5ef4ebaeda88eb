/*
 * Maps module ids to short names and back; the table is indexed by id, so each row's id must equal
 * its position, which get_app_name checks before answering.
 */
#include "framework/vt_module_ids.h"

#include <cstdlib>
#include <cstring>

#include "framework/vt_log.h"

const vt_app_name s_app_names[VT_MOD_NUM] = {
    {0, "mng"}, {1, "gnss"}, {2, "dsm"}, {3, "misc"}, {4, "file"}, {5, "ui"}, {6, "cgi"},
};

const char *get_app_name(uint32_t uModId)
{
    if (!vt_mod_id_valid(uModId)) {
        VT_LOG(VT_LOG_ERROR, "parameter:uModId(%d) error\n", static_cast<int>(uModId));
        return nullptr;
    }
    if (s_app_names[uModId].id != uModId) {
        VT_LOG(VT_LOG_ERROR, "s_app_names setting not valid \n");
        return nullptr;
    }
    return s_app_names[uModId].name;
}

int vt_mod_id_from_name(const char *name)
{
    if (name == nullptr || name[0] == '\0') {
        return -1;
    }
    for (const vt_app_name &row : s_app_names) {
        if (std::strcmp(row.name, name) == 0) {
            return static_cast<int>(row.id);
        }
    }
    // A name not in the table is read as a whole decimal id: "4" gives 4, while "4x", "-1" or "7"
    // give -1.
    char *end = nullptr;
    long v = std::strtol(name, &end, 10);
    if (*end == '\0' && v >= 0 && v <= static_cast<long>(VT_MOD_ID_MAX)) {
        return static_cast<int>(v);
    }
    return -1;
}
