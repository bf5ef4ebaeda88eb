// USB port role.
#include "conf/conf_usb.h"

#include <jansson.h>

#include "conf/conf_file.h"
#include "conf/conf_lookup.h"
#include "conf/conf_schema.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
// The AccessType value of the mng node, created as "usb_net" when missing.
json_t *access_type(json_t *mng)
{
    // An AccessType of any type, even a non-string, is returned as found; only a missing key is
    // created.
    json_t *v = json_object_get(mng, "AccessType");
    if (v != nullptr) {
        return v;
    }
    v = json_string(conf_enum_name(conf_enum_access_type, CONF_USB_NET));
    if (json_object_set_new(mng, "AccessType", v) != 0) {
        VT_LOG(VT_LOG_ERROR, "create AccessType failure\n");
        return nullptr;
    }
    // The return of conf_mark_dirty is ignored, so the getter can succeed after adding the key
    // even when saving fails.
    conf_mark_dirty();
    // The value is fetched again because json_object_set_new took the reference to v.
    return json_object_get(mng, "AccessType");
}
} // namespace

int conf_get_usb_storage_access(uint32_t *type)
{
    if (type == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: type is null\n");
        return -1;
    }
    json_t *mng = CONF_MODULE_NODE(VT_MOD_ID_MNG);
    json_t *v = mng != nullptr ? access_type(mng) : nullptr;
    if (v == nullptr) {
        return -1;
    }
    int code = 0;
    // The log prints the stored text only when it is a string, since json_string_value gives null
    // otherwise.
    if (conf_enum_code(conf_enum_access_type, json_string_value(v), &code) != 0) {
        VT_LOG(VT_LOG_ERROR, "Get AccessType from mng configure failure: %s\n",
               json_is_string(v) ? json_string_value(v) : "(not a string)");
        return -1;
    }
    *type = static_cast<uint32_t>(code);
    return 0;
}

int conf_set_usb_storage_access(uint32_t type)
{
    // Codes above 2 are refused before the lookup; 0 passes the bound and is refused only if the
    // enum has no name for it.
    const char *name =
        type <= CONF_USB_STORAGE ? conf_enum_name(conf_enum_access_type, static_cast<int>(type)) : nullptr;
    if (name == nullptr) {
        VT_LOG(VT_LOG_ERROR, "val(%d) not valid \n", static_cast<int>(type));
        return -1;
    }
    json_t *mng = CONF_MODULE_NODE(VT_MOD_ID_MNG);
    // access_type only makes sure the key exists here. Its value is overwritten next, so a missing
    // key is created and then replaced.
    if (mng == nullptr || access_type(mng) == nullptr) {
        return -1;
    }
    if (json_object_set_new(mng, "AccessType", json_string(name)) != 0) {
        VT_LOG(VT_LOG_ERROR, "update AccessType failure\n");
        return -1;
    }
    if (conf_mark_dirty() != 0) {
        VT_LOG(VT_LOG_ERROR, "save configure failure\n");
        return -1;
    }
    return 0;
}
