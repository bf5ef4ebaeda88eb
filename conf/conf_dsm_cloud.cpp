// Accessors of the cloud account and service, the meteorological sensor and
// the device-protocol response settings (ModuleList.dsm).
#include <cstdio>
#include <cstring>
#include <string>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "framework/vt_path.h"
#include "framework/vt_text.h"

// The prefix is joined by string-literal concatenation, so DSM "Cloud" becomes the single literal
// "ModuleList.dsm.Cloud".
#define DSM "ModuleList.dsm."
// Builds on DSM, so CS "AntiTheftPasswd" names the schema row of the anti-theft password.
#define CS DSM "CloudService."

namespace
{
// read_anti_theft opens this path through vt_path, and conf_set_cloud_service_para passes it to
// conf_write_side_file.
const char *const kCloudPasswdFile = "/data/app/conf/cloud_passwd";
// A longer file is cut to this many bytes, and the read buffer has one more byte for the
// terminator.
const size_t kCloudPasswdMax = 64; // bytes read from the file

// The node at a dsm path, or its schema default (returned in *owned) when the
// node is missing. nullptr (logged) without a dsm node.
json_t *node_or_default(const conf_site &at, const char *path, json_t **owned)
{
    *owned = nullptr;
    // Without the dsm object there is nothing to look up, so the caller gets nullptr and *owned
    // stays nullptr.
    json_t *dsm = conf_object(at, CONF_KEY("ModuleList.dsm"));
    if (dsm == nullptr) {
        return nullptr;
    }
    // The key is the text after the last dot, so "ModuleList.dsm.AtmosDomestic" looks up
    // "AtmosDomestic".
    json_t *node = json_object_get(dsm, std::strrchr(path, '.') + 1);
    // A node that is present but not an object is handled like a missing one and falls back to the
    // schema default.
    if (json_is_object(node)) {
        return node;
    }
    // The default is a new reference that the caller owns through *owned. Every caller decrefs
    // owned after reading, and when the live node was used, owned is nullptr and the decref does
    // nothing.
    const conf_key *row = conf_schema_find(path);
    *owned = row != nullptr ? conf_schema_default(*row) : nullptr;
    if (*owned == nullptr) {
        conf_log(at, "Can't find %s node in  dsm node !!!\n", std::strrchr(path, '.') + 1);
    }
    // This is nullptr when neither the node nor a schema default exists, and the caller then
    // returns -1.
    return *owned;
}

// True unless stored as false.
uint32_t true_unless_false(json_t *node, const char *key)
{
    // A missing key or any value that is not a boolean reads as 1; only a stored false gives 0.
    return json_is_false(json_object_get(node, key)) ? 0 : 1;
}

// The anti-theft password kept beside the configuration; the factory value
// when the file cannot be read.
void read_anti_theft(char *buf, size_t len)
{
    // The "e" mode flag is the glibc close-on-exec extension. If the file is missing or cannot be
    // opened, the factory value of the AntiTheftPasswd row is used instead.
    FILE *f = fopen(vt_path(kCloudPasswdFile).c_str(), "re");
    if (f == nullptr) {
        conf_factory_string(CS "AntiTheftPasswd", buf, len);
        return;
    }
    // The buffer is zero-filled and one byte longer than the read, so text[n] is in range even
    // when all 64 bytes are read.
    char text[kCloudPasswdMax + 1] = {};
    size_t n = fread(text, 1, kCloudPasswdMax, f);
    fclose(f);
    text[n] = '\0';
    // Only the first line is kept: "abc\r\n" becomes "abc", and a file that starts with a newline
    // gives an empty password.
    text[std::strcspn(text, "\r\n")] = '\0';
    conf_copy_text(buf, len, text);
}

// Reads Type, ID, BaudRate, Interval and dect_num more text keys, named by dect_keys, into dect.
// It uses the live node or its schema default. baud and interval are written only when every read
// succeeds, but text outputs read before a failure keep what was read. Returns 0 or -1.
int read_ptu(const conf_site &at, const char *path, char *type, char *id, uint32_t *baud, uint32_t *interval,
             char *const *dect, const char *const *dect_keys, size_t dect_num)
{
    json_t *owned = nullptr;
    json_t *node = node_or_default(at, path, &owned);
    if (node == nullptr) {
        return -1;
    }
    // Each key is a full schema path built from path, for example
    // "ModuleList.dsm.Atmospherium.BaudRate".
    std::string p(path);
    json_int_t b = 0;
    json_int_t iv = 0;
    int rc = 0;
    if (conf_read_text(at, node, (p + ".Type").c_str(), type, CONF_PTU_TEXT_SIZE) != 0 ||
        conf_read_text(at, node, (p + ".ID").c_str(), id, CONF_PTU_TEXT_SIZE) != 0 ||
        conf_read_int(at, node, (p + ".BaudRate").c_str(), &b) != 0 ||
        conf_read_int(at, node, (p + ".Interval").c_str(), &iv) != 0) {
        rc = -1;
    }
    // The loop stops at the first extra key that fails, and it does not run at all when a fixed
    // read already failed.
    for (size_t i = 0; rc == 0 && i < dect_num; ++i) {
        rc = conf_read_text(at, node, (p + "." + dect_keys[i]).c_str(), dect[i], CONF_PTU_DECT_SIZE);
    }
    // The default is released only after the last read, because node may be this owned default.
    json_decref(owned);
    if (rc == 0) {
        *baud = static_cast<uint32_t>(b);
        *interval = static_cast<uint32_t>(iv);
    }
    return rc;
}

// Replaces the whole node (its command and status are dropped until set again).
int write_ptu(const conf_site &at, const char *path, const char *type, const char *id, uint32_t baud, uint32_t interval,
              const char *const *dect, const char *const *dect_keys, size_t dect_num)
{
    // The new object holds only these keys plus the dect keys, so the old node's Command and
    // Status are not carried over.
    json_t *obj = conf_fields({{"Type", conf_text_json(type, CONF_PTU_TEXT_SIZE)},
                               {"ID", conf_text_json(id, CONF_PTU_TEXT_SIZE)},
                               {"BaudRate", json_integer(baud)},
                               {"Interval", json_integer(interval)}});
    // If a value or an insertion fails, the object is released and the loop ends, leaving obj as
    // nullptr for conf_store.
    for (size_t i = 0; obj != nullptr && i < dect_num; ++i) {
        json_t *v = conf_text_json(dect[i], CONF_PTU_DECT_SIZE);
        if (v == nullptr || json_object_set_new(obj, dect_keys[i], v) != 0) {
            json_decref(obj);
            obj = nullptr;
        }
    }
    // The parent is nullptr, so the full path alone says where the object is stored.
    return conf_store(at, nullptr, path, obj);
}

// Uses the same default fallback as read_ptu, but reads only the Command key into a buffer of len
// bytes.
int read_ptu_command(const conf_site &at, const char *path, char *command, size_t len)
{
    json_t *owned = nullptr;
    json_t *node = node_or_default(at, path, &owned);
    if (node == nullptr) {
        return -1;
    }
    int rc = conf_read_text(at, node, (std::string(path) + ".Command").c_str(), command, len);
    json_decref(owned);
    return rc;
}

// There is one extra key, for the Atmospherium node, filled from info->dect_type.
const char *const kDectKeys[1] = {"DectType"};
// The order matches the arrays the callers build: dect_type_t, dect_type_p and dect_type_h go to
// DectTypeT, DectTypeP and DectTypeH.
const char *const kDectDomesticKeys[3] = {"DectTypeT", "DectTypeP", "DectTypeH"};
} // namespace

// --- cloud ------------------------------------------------------------------------------

// Without a Cloud node the factory account is returned.
int conf_get_cloud_para(conf_cloud_para *para)
{
    CONF_NEED(para != nullptr, "para");
    json_t *owned = nullptr;
    json_t *node = node_or_default(CONF_HERE, DSM "Cloud", &owned);
    if (node == nullptr) {
        return -1;
    }
    int rc = 0;
    // A failed read stops the chain and gives -1, and fields read before it stay filled in para.
    if (conf_read_text(CONF_HERE, node, CONF_KEY(DSM "Cloud.Domain"), para->domain, sizeof(para->domain)) != 0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(DSM "Cloud.Name"), para->name, sizeof(para->name)) != 0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(DSM "Cloud.Password"), para->password, sizeof(para->password)) != 0) {
        rc = -1;
    }
    // Releases the schema default when one was used instead of the live node.
    json_decref(owned);
    return rc;
}

int conf_set_cloud_para(const conf_cloud_para *para)
{
    CONF_NEED(para != nullptr, "para");
    // Replaces the whole Cloud node with these three keys, each text bounded by the size of its
    // field.
    json_t *obj = conf_fields({{"Domain", conf_text_json(para->domain, sizeof(para->domain))},
                               {"Name", conf_text_json(para->name, sizeof(para->name))},
                               {"Password", conf_text_json(para->password, sizeof(para->password))}});
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "Cloud"), obj);
}

// Creates the default node when missing; the anti-theft password comes from
// its own file.
int conf_get_cloud_service_para(conf_cloud_service_para *para)
{
    CONF_NEED(para != nullptr, "para");
    // The live tree node is read here, not a detached default, so flags absent from it read as 1
    // below.
    json_t *cs = conf_object(CONF_HERE, CONF_KEY(DSM "CloudService"));
    if (cs == nullptr) {
        return -1;
    }
    json_int_t port = 0;
    json_int_t mode = 0;
    json_int_t interval = 0;
    uint32_t auto_open = 0;
    if (conf_read_text(CONF_HERE, cs, CONF_KEY(CS "Domain"), para->domain, sizeof(para->domain)) != 0 ||
        conf_read_int(CONF_HERE, cs, CONF_KEY(CS "Port"), &port) != 0 ||
        conf_read_text(CONF_HERE, cs, CONF_KEY(CS "UserName"), para->user_name, sizeof(para->user_name)) != 0 ||
        conf_read_text(CONF_HERE, cs, CONF_KEY(CS "UserPasswd"), para->user_passwd, sizeof(para->user_passwd)) != 0 ||
        conf_read_int(CONF_HERE, cs, CONF_KEY(CS "Mode"), &mode) != 0 ||
        conf_read_int(CONF_HERE, cs, CONF_KEY(CS "ModeInterval"), &interval) != 0 ||
        conf_read_bool(CONF_HERE, cs, CONF_KEY(CS "AutoOpen"), &auto_open) != 0) {
        // Returns -1 with the text fields read so far filled in and the numeric fields and flags
        // left untouched.
        return -1;
    }
    para->port = static_cast<uint32_t>(port);
    para->mode = static_cast<uint32_t>(mode);
    para->mode_interval = static_cast<uint32_t>(interval);
    para->auto_open = auto_open;
    // This cannot fail; an unreadable file gives the factory value.
    read_anti_theft(para->anti_theft_passwd, sizeof(para->anti_theft_passwd));
    para->upload_position = true_unless_false(cs, "UploadPosition");
    para->remote_control = true_unless_false(cs, "RemoteControl");
    para->anti_theft_open = true_unless_false(cs, "AntiTheftOpen");
    return 0;
}

// Replaces the node. The anti-theft password also goes to its own file
// (owner-only, written before the tree changes); a password holding a control
// character is refused.
int conf_set_cloud_service_para(const conf_cloud_service_para *para)
{
    CONF_NEED(para != nullptr, "para");
    // The check runs before the tree or the file is touched, so a refused password changes
    // nothing.
    if (!vt_text_single_line(para->anti_theft_passwd, sizeof(para->anti_theft_passwd))) {
        CONF_ERR("anti-theft password holds a control character, refused\n");
        return -1;
    }
    // Fetched to be passed to conf_store as the parent of CloudService.
    json_t *dsm = conf_object(CONF_HERE, CONF_KEY("ModuleList.dsm"));
    if (dsm == nullptr) {
        return -1;
    }
    json_t *obj = conf_fields({
        {"Domain", conf_text_json(para->domain, sizeof(para->domain))},
        {"Port", json_integer(para->port)},
        {"UserName", conf_text_json(para->user_name, sizeof(para->user_name))},
        {"UserPasswd", conf_text_json(para->user_passwd, sizeof(para->user_passwd))},
        {"Mode", json_integer(para->mode)},
        {"ModeInterval", json_integer(para->mode_interval)},
        {"AutoOpen", json_boolean(para->auto_open != 0)},
        {"AntiTheftPasswd", conf_text_json(para->anti_theft_passwd, sizeof(para->anti_theft_passwd))},
        {"RemoteControl", json_boolean(para->remote_control != 0)},
        {"UploadPosition", json_boolean(para->upload_position != 0)},
        {"AntiTheftOpen", json_boolean(para->anti_theft_open != 0)},
    });
    if (obj == nullptr) {
        CONF_ERR("update CloudService failure\n");
        return -1;
    }
    // The password is taken from the built object, so the file receives the same bounded text as
    // the tree.
    const char *passwd = json_string_value(json_object_get(obj, "AntiTheftPasswd"));
    // The file is written first. If that fails, the object is released and the tree is left as it
    // was.
    if (conf_write_side_file(CONF_HERE, kCloudPasswdFile, passwd, 0600) != 0) {
        json_decref(obj);
        return -1;
    }
    return conf_store(CONF_HERE, dsm, CONF_KEY(DSM "CloudService"), obj);
}

// --- meteorological sensor -------------------------------------------------------------------

int conf_get_ptu_info(conf_ptu_info *info)
{
    CONF_NEED(info != nullptr, "info");
    // read_ptu writes through dect[0], which points straight into info->dect_type.
    char *dect[1] = {info->dect_type};
    // Locals receive baud and interval, so info->baud_rate and info->interval change only on
    // success.
    uint32_t baud = 0;
    uint32_t interval = 0;
    if (read_ptu(CONF_HERE, DSM "Atmospherium", info->type, info->id, &baud, &interval, dect, kDectKeys, 1) != 0) {
        return -1;
    }
    info->baud_rate = baud;
    info->interval = interval;
    return 0;
}

int conf_set_ptu_info(const conf_ptu_info *info)
{
    CONF_NEED(info != nullptr, "info");
    const char *dect[1] = {info->dect_type};
    return write_ptu(CONF_HERE, DSM "Atmospherium", info->type, info->id, info->baud_rate, info->interval, dect,
                     kDectKeys, 1);
}

int conf_get_ptu_info_domestic(conf_ptu_info_domestic *info)
{
    CONF_NEED(info != nullptr, "info");
    // The three buffers are listed in the order of kDectDomesticKeys.
    char *dect[3] = {info->dect_type_t, info->dect_type_p, info->dect_type_h};
    uint32_t baud = 0;
    uint32_t interval = 0;
    if (read_ptu(CONF_HERE, DSM "AtmosDomestic", info->type, info->id, &baud, &interval, dect, kDectDomesticKeys, 3) !=
        0) {
        return -1;
    }
    info->baud_rate = baud;
    info->interval = interval;
    return 0;
}

int conf_set_ptu_info_domestic(const conf_ptu_info_domestic *info)
{
    CONF_NEED(info != nullptr, "info");
    // The order must match kDectDomesticKeys, otherwise the T, P and H values would be stored
    // under the wrong keys.
    const char *dect[3] = {info->dect_type_t, info->dect_type_p, info->dect_type_h};
    return write_ptu(CONF_HERE, DSM "AtmosDomestic", info->type, info->id, info->baud_rate, info->interval, dect,
                     kDectDomesticKeys, 3);
}

int conf_get_ptu_command(char *command, size_t len)
{
    CONF_NEED(command != nullptr && len > 0, "command");
    return read_ptu_command(CONF_HERE, DSM "Atmospherium", command, len);
}

int conf_set_ptu_command(const char *command, size_t len)
{
    // Only the Command key of Atmospherium changes, and len bounds the stored text.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "Atmospherium.Command"), conf_text_json(command, len));
}

int conf_get_ptu_command_domestic(char *command, size_t len)
{
    CONF_NEED(command != nullptr && len > 0, "command");
    return read_ptu_command(CONF_HERE, DSM "AtmosDomestic", command, len);
}

int conf_set_ptu_command_domestic(const char *command, size_t len)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "AtmosDomestic.Command"), conf_text_json(command, len));
}

int conf_get_ptu_status(uint32_t *status)
{
    CONF_NEED(status != nullptr, "status");
    // With a nullptr parent, the key is found from its full path. On failure *status is set to 0,
    // so the caller never sees a stale value.
    if (conf_read_bool(CONF_HERE, nullptr, CONF_KEY(DSM "Atmospherium.Status"), status) != 0) {
        *status = 0;
        return -1;
    }
    return 0;
}

// true for 1, false for any other value; fails only without the node.
int conf_set_ptu_status(uint32_t status)
{
    // For example, status 2 is stored as false, the same as 0.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "Atmospherium.Status"), json_boolean(status == 1));
}

int conf_set_ptu_status_domestic(uint32_t status)
{
    // Uses the same mapping as conf_set_ptu_status: 1 is stored as true and any other value as
    // false.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "AtmosDomestic.Status"), json_boolean(status == 1));
}

// --- device-protocol response ---------------------------------------------------------------

// Either out-parameter may be null; the node is created (0, 0) when missing.
int conf_get_vt_protocal_response_para(uint32_t *senior_mode, uint32_t *boot_recovery)
{
    json_t *node = conf_object(CONF_HERE, CONF_KEY(DSM "VtProtoResponse"));
    if (node == nullptr) {
        return -1;
    }
    json_int_t senior = 0;
    json_int_t boot = 0;
    // Both values are read before either output is written, so a failure leaves both outputs
    // untouched.
    if (conf_read_int(CONF_HERE, node, CONF_KEY(DSM "VtProtoResponse.SeniorMode"), &senior) != 0 ||
        conf_read_int(CONF_HERE, node, CONF_KEY(DSM "VtProtoResponse.BootRecovery"), &boot) != 0) {
        return -1;
    }
    if (senior_mode != nullptr) {
        *senior_mode = static_cast<uint32_t>(senior);
    }
    if (boot_recovery != nullptr) {
        *boot_recovery = static_cast<uint32_t>(boot);
    }
    return 0;
}

int conf_set_vt_protocal_response_para(uint32_t senior_mode, uint32_t boot_recovery)
{
    // Replaces the node with just these two keys.
    json_t *obj =
        conf_fields({{"SeniorMode", json_integer(senior_mode)}, {"BootRecovery", json_integer(boot_recovery)}});
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "VtProtoResponse"), obj);
}
