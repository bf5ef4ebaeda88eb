// Default nodes that the store supplies for missing parts of the document,
// and the factory values read from the default file.
#include <cstdio>

#include "conf/conf_file.h"
#include "conf/conf_schema.h"
#include "framework/vt_path.h"

namespace
{
// Builds a new object with each of the first n keys set to true. json_object_set_new takes over
// each json_true reference, and a key listed twice leaves one entry. The caller owns the result;
// conf_default_userlog and conf_default_mail_alert_ex pass their key table with its length, 13 and
// 4.
json_t *all_true(const char *const *keys, size_t n)
{
    json_t *obj = json_object();
    for (size_t i = 0; i < n; ++i) {
        json_object_set_new(obj, keys[i], json_true());
    }
    return obj;
}

// Ten entries with index 1-10, all disabled.
json_t *mac_list()
{
    // The "b" format takes an int, so 0 is written as JSON false. json_array_append_new hands each
    // packed entry to the list, and whoever receives the list owns it; in conf_default_firewall
    // that is json_pack's "o" slot.
    json_t *list = json_array();
    for (int i = 1; i <= 10; ++i) {
        json_array_append_new(list, json_pack("{s:i, s:b, s:s}", "index", i, "enable", 0, "mac_address", ""));
    }
    return list;
}

// Same ten-entry shape as mac_list, with start and end port 0, an empty ip and the given text
// under the key "protocal". conf_default_firewall passes "all" for the black list and "" for the
// white list, and conf_enum_fw_protocol reads both texts as code 2.
json_t *port_list(const char *protocol)
{
    json_t *list = json_array();
    for (int i = 1; i <= 10; ++i) {
        json_array_append_new(list, json_pack("{s:i, s:b, s:i, s:i, s:s, s:s}", "index", i, "enable", 0, "start_port",
                                              0, "end_port", 0, "protocal", protocol, "ip", ""));
    }
    return list;
}

// A factory string, or "" when the factory configuration lacks it.
json_t *factory_string_or_empty(const char *path)
{
    // conf_factory_string empties buf before it looks anything up. So when the file, the path or a
    // string value is missing, the buffer still holds "" and the result is an empty JSON string. A
    // longer value is cut to CONF_PATH_SIZE - 1 bytes by snprintf.
    char buf[CONF_PATH_SIZE];
    conf_factory_string(path, buf, sizeof(buf));
    return json_string(buf);
}
} // namespace

// Same order as the thirteen Userlog.* rows of conf_schema_keys, whose read defaults are all true
// like the node conf_default_userlog builds from this table.
const char *const conf_userlog_keys[13] = {
    "power_on",   "ex_power", "sat_ready", "dsm_link_send_suc", "dsm_link_close", "record_switch", "ftp_push",
    "email_warn", "bt_stat",  "wifi_stat", "gsensor_stat",      "cors_status",    "g3_status"};
const char *const conf_mail_alert_ex_keys[4] = {"power_on", "ex_power", "low_bat", "ftp_push_fail"};
const char *const conf_ethernet_keys[4] = {"IP", "Gateway", "Mask", "DNS"};
const char *const conf_firewall_service_keys[5] = {"telnet_enable", "ssh_enable", "ftp_enable", "http_enable",
                                                   "https_enable"};
const char *const conf_satellite_keys[7] = {"GPS", "GLONASS", "BEIDOU", "SBAS", "GALILEO", "GPSL2C", "E5AB"};
// Parallel to conf_satellite_keys: GPS, GLONASS, BEIDOU and GALILEO get -1, SBAS and GPSL2C 0, and
// E5AB 4. These are the same values as the Satellite.* read defaults in conf_schema_keys.
const int conf_satellite_read_defaults[7] = {-1, -1, -1, 0, -1, 0, 4};
const char *const conf_signal_track_keys[6] = {"GPS", "GLONASS", "BDS", "SBAS", "GALILEO", "QZSS"};
// Parallel to conf_signal_track_keys and copied by conf_default_signal_track; for example GLONASS
// at index 1 gets 13 and SBAS at index 3 gets 0.
const int conf_signal_track_defaults[6] = {15, 13, 3, 0, 9, 15};
const char *const conf_snr_keys[3] = {"L1", "L2", "L5"};
const char *const conf_satellite_type_keys[5] = {"GPS", "SBAS", "GLONASS", "BDS", "GALLIEO"};

// Name and JSON type of each key of one record stream element. Ten rows of three initializers fill
// the bound of 30 exactly; with fewer initializers the tail would be zero-filled.
const conf_field conf_record_stream_fields[30] = {
    {"recordId", CONF_INTEGER},       {"recordName", CONF_STRING},     {"auto", CONF_BOOLEAN},
    {"timerOpen", CONF_BOOLEAN},      {"startTimeHour", CONF_INTEGER}, {"startTimeMin", CONF_INTEGER},
    {"recordTimeLen", CONF_INTEGER},  {"timerDayOpen", CONF_BOOLEAN},  {"startTimeYear", CONF_INTEGER},
    {"startTimeMonth", CONF_INTEGER}, {"startTimeDay", CONF_INTEGER},  {"memSize", CONF_INTEGER},
    {"rolling", CONF_BOOLEAN},        {"storeInternal", CONF_BOOLEAN}, {"single", CONF_BOOLEAN},
    {"clocksharp", CONF_BOOLEAN},     {"recordVTN", CONF_BOOLEAN},     {"recordVTM", CONF_BOOLEAN},
    {"recordVRC", CONF_BOOLEAN},      {"recordBinex", CONF_BOOLEAN},   {"recordRinex", CONF_BOOLEAN},
    {"recordRinexD", CONF_BOOLEAN},   {"rinex_version", CONF_STRING},  {"markerName", CONF_STRING},
    {"obsName", CONF_STRING},         {"agencyName", CONF_STRING},     {"dataFrequence", CONF_STRING},
    {"ftpPushChannel", CONF_INTEGER}, {"recordMethod", CONF_INTEGER},  {"recordHigh", CONF_STRING},
};
const conf_field conf_ftp_server_fields[8] = {
    {"Index", CONF_INTEGER},    {"Description", CONF_STRING}, {"IP", CONF_STRING},         {"Port", CONF_INTEGER},
    {"Directory", CONF_STRING}, {"UserName", CONF_STRING},    {"UserPasswd", CONF_STRING}, {"LocalDir", CONF_STRING},
};

json_t *conf_default_userlog()
{
    return all_true(conf_userlog_keys, 13);
}

json_t *conf_default_mail_alert_ex()
{
    return all_true(conf_mail_alert_ex_keys, 4);
}

json_t *conf_default_firewall()
{
    // The "o" slots take over the lists made by mac_list and port_list, so they need no release
    // here. Every service starts enabled, the level is "low" with attack_protect off, and both
    // filters start in mode "disable" with ten disabled black and white entries each.
    return json_pack("{s:{s:b, s:b, s:b, s:b, s:b}, s:{s:s, s:b}, s:{s:s, s:o, s:o}, s:{s:s, s:o, s:o}}", "ServicePort",
                     "telnet_enable", 1, "ssh_enable", 1, "ftp_enable", 1, "http_enable", 1, "https_enable", 1,
                     "AntiAttack", "firewall_level", "low", "attack_protect", 0, "MacFilter", "mode", "disable",
                     "blist_entries", mac_list(), "wlist_entries", mac_list(), "PortFilter", "mode", "disable",
                     "blist_entries", port_list("all"), "wlist_entries", port_list(""));
}

json_t *conf_default_buzzer_control()
{
    return json_pack("{s:b}", "buzzer_recording", 1);
}

// TypeIndex 1 (code 2, cors-caster) and one entry per server type; the account
// is a placeholder until the user enters one.
json_t *conf_default_rtk()
{
    // Six entries get TypeID 0-5 and, as ServerType, the name of code TypeID + 1 in the six-row
    // RTK server enum: TypeID 0 gets "cors-server" and TypeID 5 gets "udp". All six codes have
    // rows there, so conf_enum_name never returns null here, which json_pack's "s" would refuse.
    json_t *types = json_array();
    for (int i = 0; i < 6; ++i) {
        json_array_append_new(types, json_pack("{s:i, s:s, s:{s:s, s:i}, s:s, s:{s:s, s:s}}", "TypeID", i, "ServerType",
                                               conf_enum_name(conf_enum_rtk_server_type, i + 1), "IpAddress", "IP",
                                               "192.168.1.1", "Port", 8765, "DataSource", "CMR", "Account", "Name", "-",
                                               "Password", "-"));
    }
    // "o" takes over the types array; TypeIndex 1 selects the second entry, TypeID 1.
    return json_pack("{s:b, s:i, s:o}", "AutoOpen", 0, "TypeIndex", 1, "Type", types);
}

json_t *conf_default_cloud()
{
    // conf_factory_node returns a deep copy, so an object found there goes to the caller as it is,
    // already owned by them.
    json_t *node = conf_factory_node("ModuleList.dsm.Cloud");
    if (json_is_object(node)) {
        return node;
    }
    // Reached when the file or path is missing or the value is not an object. json_decref accepts
    // null, so the missing case passes through safely, and the node then holds three empty
    // strings.
    json_decref(node);
    return json_pack("{s:s, s:s, s:s}", "Domain", "", "Name", "", "Password", "");
}

// The cloud host and the anti-theft password are deployment values of the
// factory configuration.
json_t *conf_default_cloud_service()
{
    // Each factory_string_or_empty call opens and parses the default file again through
    // conf_factory_node, so building this node reads it twice. The "o" slots take over both
    // strings.
    return json_pack("{s:o, s:i, s:s, s:s, s:i, s:i, s:b, s:o, s:b, s:b, s:b}", "Domain",
                     factory_string_or_empty("ModuleList.dsm.CloudService.Domain"), "Port", 10000, "UserName", "",
                     "UserPasswd", "", "Mode", 1, "ModeInterval", 3, "AutoOpen", 1, "AntiTheftPasswd",
                     factory_string_or_empty("ModuleList.dsm.CloudService.AntiTheftPasswd"), "RemoteControl", 1,
                     "UploadPosition", 1, "AntiTheftOpen", 1);
}

json_t *conf_default_atmospherium()
{
    // Type, ID, BaudRate, Interval and Command agree with the ATMOS_COMMON read defaults in
    // conf_schema_keys. The Status key listed there gets no value here.
    return json_pack("{s:s, s:s, s:i, s:i, s:s, s:s}", "Type", "----", "ID", "----", "BaudRate", 9600, "Interval", 10,
                     "DectType", "----", "Command", "----");
}

json_t *conf_default_atmos_domestic()
{
    // Same values as conf_default_atmospherium, with the single DectType replaced by DectTypeT,
    // DectTypeP and DectTypeH.
    return json_pack("{s:s, s:s, s:i, s:i, s:s, s:s, s:s, s:s}", "Type", "----", "ID", "----", "BaudRate", 9600,
                     "Interval", 10, "DectTypeT", "----", "DectTypeP", "----", "DectTypeH", "----", "Command", "----");
}

json_t *conf_default_vt_proto_response()
{
    return json_pack("{s:i, s:i}", "SeniorMode", 0, "BootRecovery", 0);
}

json_t *conf_default_signal_track()
{
    json_t *obj = json_object();
    for (int i = 0; i < 6; ++i) {
        json_object_set_new(obj, conf_signal_track_keys[i], json_integer(conf_signal_track_defaults[i]));
    }
    return obj;
}

// Walks a dot-separated path through nested objects and returns a borrowed pointer into node, or
// nullptr. "ModuleList.dsm.Cloud" looks up "ModuleList", then "dsm", then "Cloud". There is no
// array step: "[]" would stay part of the key text.
json_t *conf_node_at(json_t *node, const char *path)
{
    if (node == nullptr || path == nullptr) {
        return nullptr;
    }
    char key[CONF_PATH_SIZE];
    const char *p = path;
    while (node != nullptr) {
        const char *dot = p;
        while (*dot != '\0' && *dot != '.') {
            ++dot;
        }
        auto len = static_cast<size_t>(dot - p);
        // An empty segment, as in "", ".a", "a..b" or "a.", or a segment of CONF_PATH_SIZE bytes
        // or more, ends the walk with nullptr instead of looking up a key.
        if (len == 0 || len >= sizeof(key)) {
            return nullptr;
        }
        snprintf(key, sizeof(key), "%.*s", static_cast<int>(len), p);
        // json_object_get gives null for a missing key or for a node that is not an object, and
        // the loop condition then stops with nullptr.
        node = json_object_get(node, key);
        if (*dot == '\0') {
            return node;
        }
        p = dot + 1;
    }
    return nullptr;
}

json_t *conf_factory_node(const char *path)
{
    // Opened here (close-on-exec) rather than by the JSON library.
    FILE *fp = fopen(vt_path(conf_default_file_path()).c_str(), "rbe");
    // A file that cannot be opened or parsed leaves doc null, and the lookup below then yields
    // null.
    json_t *doc = fp != nullptr ? json_loadf(fp, 0, nullptr) : nullptr;
    if (fp != nullptr) {
        fclose(fp);
    }
    // The deep copy lets the result outlive doc, which is released on the next line. A null from
    // conf_node_at copies to null, so callers own either a fresh node or nothing. The whole file
    // is read on every call.
    json_t *copy = json_deep_copy(conf_node_at(doc, path));
    json_decref(doc);
    return copy;
}

int conf_factory_string(const char *path, char *buf, size_t len)
{
    // An unusable buffer returns -1 without writing to buf.
    if (buf == nullptr || len == 0) {
        return -1;
    }
    buf[0] = '\0';
    json_t *node = conf_factory_node(path);
    int rc = -1;
    // Only a string value counts; a number, boolean or object at the path leaves buf as "" and
    // returns -1.
    if (json_is_string(node)) {
        snprintf(buf, len, "%s", json_string_value(node));
        rc = 0;
    }
    json_decref(node);
    return rc;
}
