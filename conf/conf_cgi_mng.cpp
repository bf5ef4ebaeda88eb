// Accessors of the manager's own node (USB port role) and of the web
// interface's display settings (ModuleList.cgi).
#include <string>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"

// Prefix of the full dotted key paths handed to the readers, such as
// "ModuleList.cgi.SignalToNoiseRatio.<key>".
#define CGI "ModuleList.cgi."

namespace
{
// Flags of a cgi object: a missing node gives all 1, a missing key its read default.
int read_flags(const conf_site &at, const char *node_name, const char *const *keys, uint32_t n, uint32_t *flags)
{
    // If the cgi object cannot be had, -1 is returned with flags left unwritten.
    json_t *cgi = conf_object(at, CONF_KEY("ModuleList.cgi"));
    if (cgi == nullptr) {
        return -1;
    }
    json_t *node = json_object_get(cgi, node_name);
    // Defaults are set before the node check, so a missing node returns 0 with every flag at 1.
    for (uint32_t i = 0; i < n; ++i) {
        flags[i] = 1;
    }
    if (node == nullptr) {
        return 0;
    }
    if (!json_is_object(node)) {
        conf_log(at, "%s value not valid\n", node_name);
        return -1;
    }
    // Each key is read under its full path. The first failing read returns -1, and the flags after
    // it keep their 1.
    for (uint32_t i = 0; i < n; ++i) {
        std::string path = std::string(CGI) + node_name + "." + keys[i];
        if (conf_read_bool(at, node, path.c_str(), &flags[i]) != 0) {
            return -1;
        }
    }
    return 0;
}

// Merges `fields` (consumed) into a cgi object, creating it when missing.
int merge_into(const conf_site &at, const char *node_name, json_t *fields)
{
    json_t *cgi = conf_object(at, CONF_KEY("ModuleList.cgi"));
    // fields is released before each early return, so the caller never frees it.
    if (cgi == nullptr || fields == nullptr) {
        if (fields == nullptr) {
            conf_log(at, "update %s failure\n", node_name);
        }
        json_decref(fields);
        return -1;
    }
    json_t *node = json_object_get(cgi, node_name);
    // A missing node is created empty and attached to the cgi object first, so the merge lands in
    // the stored tree.
    if (node == nullptr) {
        node = json_object();
        if (json_object_set_new(cgi, node_name, node) != 0) {
            json_decref(fields);
            conf_log(at, "create %s failure\n", node_name);
            return -1;
        }
    } else if (!json_is_object(node)) {
        json_decref(fields);
        conf_log(at, "%s value not valid\n", node_name);
        return -1;
    }
    // Nothing is committed unless the merge succeeds.
    if (conf_merge(at, node, fields) != 0) {
        return -1;
    }
    return conf_commit(at);
}

int write_flags(const conf_site &at, const char *node_name, const char *const *keys, uint32_t n, const uint32_t *flags)
{
    json_t *fields = json_object();
    for (uint32_t i = 0; i < n; ++i) {
        // Any nonzero flag is stored as JSON true, zero as false.
        json_object_set_new(fields, keys[i], json_boolean(flags[i] != 0));
    }
    return merge_into(at, node_name, fields);
}
} // namespace

// --- mng ------------------------------------------------------------------------------
// The USB role accessors live with the subscription stores (conf_usb.cpp).

// --- cgi ------------------------------------------------------------------------------

int conf_get_siganl_to_noise_ratio_enable(uint32_t flags[CONF_SNR_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    return read_flags(CONF_HERE, "SignalToNoiseRatio", conf_snr_keys, CONF_SNR_FLAGS, flags);
}

int conf_set_siganl_to_noise_ratio_enable(const uint32_t flags[CONF_SNR_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    return write_flags(CONF_HERE, "SignalToNoiseRatio", conf_snr_keys, CONF_SNR_FLAGS, flags);
}

int conf_get_satellite_type_enable(uint32_t flags[CONF_SATELLITE_TYPE_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    return read_flags(CONF_HERE, "SatelliteTypes", conf_satellite_type_keys, CONF_SATELLITE_TYPE_FLAGS, flags);
}

int conf_set_satellite_type_enable(const uint32_t flags[CONF_SATELLITE_TYPE_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    return write_flags(CONF_HERE, "SatelliteTypes", conf_satellite_type_keys, CONF_SATELLITE_TYPE_FLAGS, flags);
}

int conf_get_oem_config_to_cgi(char *velta_protocol_show, size_t len1, char *rec_type, size_t len2)
{
    CONF_NEED(velta_protocol_show != nullptr && len1 > 0 && rec_type != nullptr && len2 > 0,
              "velta_protocol_show or rec_type");
    // A missing OemConfig object gives -1 before either buffer is written.
    json_t *node = conf_object(CONF_HERE, CONF_KEY(CGI "OemConfig"));
    if (node == nullptr) {
        return -1;
    }
    // Velta_protocol_show is read first; if that read fails, Rec_type is not read.
    if (conf_read_text(CONF_HERE, node, CONF_KEY(CGI "OemConfig.Velta_protocol_show"), velta_protocol_show, len1) !=
            0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(CGI "OemConfig.Rec_type"), rec_type, len2) != 0) {
        return -1;
    }
    return 0;
}

int conf_set_oem_config_to_cgi(const char *velta_protocol_show, size_t len1, const char *rec_type, size_t len2)
{
    // If this yields null, merge_into logs an update failure and returns -1.
    json_t *fields = conf_fields({{"Velta_protocol_show", conf_text_json(velta_protocol_show, len1)},
                                  {"Rec_type", conf_text_json(rec_type, len2)}});
    return merge_into(CONF_HERE, "OemConfig", fields);
}
