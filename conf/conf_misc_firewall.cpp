// Accessors of the firewall blocks (ModuleList.misc.Firewall, created whole
// when missing) and of the buzzer (ModuleList.misc.BuzzerControl).
//
// A filter block carries both lists: the black list in entries 0-9, the white
// list in entries 10-19 (only the first ten are applied by the firewall).
#include <cstring>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"

#define FW "ModuleList.misc.Firewall."

namespace
{
// LIST_LEN bounds both the entries written and the 1-based indexes accepted; WHITE_BASE is the
// array offset of the white list, so white entry 1 lands in slot 10.
enum : uint32_t {
    LIST_LEN = FW_APPLIED_ENTRIES,
    WHITE_BASE = FW_APPLIED_ENTRIES,
};

// The five service switches are consecutive 32-bit words of the packed block.
uint32_t service_flag(const fw_service_port &sp, uint32_t i)
{
    uint32_t v = 0;
    // Word i sits i*4 bytes into the block, e.g. switch 3 at byte 12; memcpy reads it without an
    // aligned uint32_t access into the packed struct.
    std::memcpy(&v, reinterpret_cast<const char *>(&sp) + i * sizeof(uint32_t), sizeof(v));
    return v;
}

void set_service_flag(fw_service_port *sp, uint32_t i, uint32_t v)
{
    // Mirror of service_flag: overwrites word i in place and leaves the other four words
    // untouched.
    std::memcpy(reinterpret_cast<char *>(sp) + i * sizeof(uint32_t), &v, sizeof(v));
}

// The slot of an entry by its 1-based "index", or -1 when out of range.
int entry_slot(json_t *entry, size_t list_len)
{
    // An entry without an integer index gives -1, so the readers skip it.
    json_t *index = json_object_get(entry, "index");
    if (!json_is_integer(index)) {
        return -1;
    }
    json_int_t i = json_integer_value(index);
    // The index must fit both the array's own length and LIST_LEN: in a 3-element array index 4 is
    // rejected, index 11 is rejected in any array, and index 3 maps to slot 2.
    if (i < 1 || i > static_cast<json_int_t>(list_len) || i > LIST_LEN) {
        return -1;
    }
    return static_cast<int>(i - 1);
}

void read_mac_list(json_t *list, fw_mac_entry *entries)
{
    size_t i;
    json_t *e;
    json_array_foreach(list, i, e)
    {
        // Entries are placed by their index, not their array order, so duplicate indexes overwrite
        // the same slot (the last one wins) and unmatched slots keep their prior contents.
        int slot = entry_slot(e, json_array_size(list));
        if (slot < 0) {
            continue;
        }
        fw_mac_entry &m = entries[slot];
        // Anything but JSON true, including a missing member, reads as disabled.
        m.enable = json_is_true(json_object_get(e, "enable")) ? 1 : 0;
        conf_copy_text(m.mac, sizeof(m.mac), json_string_value(json_object_get(e, "mac_address")));
    }
}

void read_port_list(json_t *list, fw_port_entry *entries)
{
    size_t i;
    json_t *e;
    json_array_foreach(list, i, e)
    {
        int slot = entry_slot(e, json_array_size(list));
        if (slot < 0) {
            continue;
        }
        fw_port_entry &p = entries[slot];
        p.enable = json_is_true(json_object_get(e, "enable")) ? 1 : 0;
        // json_integer_value gives 0 for a missing or non-integer member; the cast keeps the low
        // 16 bits.
        p.start_port = static_cast<uint16_t>(json_integer_value(json_object_get(e, "start_port")));
        p.end_port = static_cast<uint16_t>(json_integer_value(json_object_get(e, "end_port")));
        int proto = FW_PROTO_BOTH;
        // FW_PROTO_BOTH is the preset handed to conf_enum_code along with the "protocal" text, the
        // key spelling used by the stored tree.
        conf_enum_code(conf_enum_fw_protocol, json_string_value(json_object_get(e, "protocal")), &proto);
        p.protocol = static_cast<uint32_t>(proto);
        conf_copy_text(p.ip, sizeof(p.ip), json_string_value(json_object_get(e, "ip")));
    }
}

json_t *mac_list_json(const fw_mac_entry *entries)
{
    json_t *list = json_array();
    // Always emits LIST_LEN entries indexed 1..LIST_LEN; any allocation or append failure frees
    // the partial array and sets list to nullptr, which also ends the loop and becomes the result.
    for (uint32_t i = 0; i < LIST_LEN && list != nullptr; ++i) {
        json_t *e = conf_fields({{"index", json_integer(i + 1)},
                                 {"enable", json_boolean(entries[i].enable != 0)},
                                 {"mac_address", conf_text_json(entries[i].mac, sizeof(entries[i].mac))}});
        if (e == nullptr || json_array_append_new(list, e) != 0) {
            json_decref(list);
            list = nullptr;
        }
    }
    return list;
}

json_t *port_list_json(const conf_site &at, const fw_port_entry *entries)
{
    json_t *list = json_array();
    for (uint32_t i = 0; i < LIST_LEN && list != nullptr; ++i) {
        // Unlike the MAC list, an unknown protocol code is a hard failure: it is logged with the
        // 1-based entry number and no list is returned.
        const char *proto = conf_enum_name(conf_enum_fw_protocol, static_cast<int>(entries[i].protocol));
        if (proto == nullptr) {
            conf_log(at, "protocol(%u) of port filter entry %u is invalid\n", entries[i].protocol, i + 1);
            json_decref(list);
            return nullptr;
        }
        json_t *e = conf_fields({{"index", json_integer(i + 1)},
                                 {"enable", json_boolean(entries[i].enable != 0)},
                                 {"start_port", json_integer(entries[i].start_port)},
                                 {"end_port", json_integer(entries[i].end_port)},
                                 {"protocal", json_string(proto)},
                                 {"ip", conf_text_json(entries[i].ip, sizeof(entries[i].ip))}});
        if (e == nullptr || json_array_append_new(list, e) != 0) {
            json_decref(list);
            list = nullptr;
        }
    }
    return list;
}

// The filter node's new members for `mode`: the mode name and the list it selects.
json_t *filter_fields(uint32_t mode, json_t *black, json_t *white)
{
    // Any mode other than 1 or 2 is written under the name of code 0. Both list arguments are
    // consumed in every case: the one not selected is released here, so callers may pass either,
    // both or neither.
    const char *name = conf_enum_name(conf_enum_filter_mode, mode == 1 || mode == 2 ? static_cast<int>(mode) : 0);
    if (mode == 1) {
        json_decref(white);
        // A selected list that failed to build makes the whole result nullptr, which the setter
        // reports as an update failure.
        return black != nullptr ? conf_fields({{"mode", json_string(name)}, {"blist_entries", black}}) : nullptr;
    }
    if (mode == 2) {
        json_decref(black);
        return white != nullptr ? conf_fields({{"mode", json_string(name)}, {"wlist_entries", white}}) : nullptr;
    }
    json_decref(black);
    json_decref(white);
    return conf_fields({{"mode", json_string(name)}});
}
} // namespace

int conf_get_firewall_para(fw_para *para, uint32_t part)
{
    CONF_NEED(para != nullptr, "para");
    // The default branch below takes any in-range part not matched by the first three cases.
    if (part < FW_PART_SERVICE_PORT || part > FW_PART_PORT_FILTER) {
        CONF_ERR("Wrong firewall type(%d), please check.\n", static_cast<int>(part));
        return -1;
    }
    // Fetched before the switch, so every part fails early when the Firewall block cannot be
    // obtained.
    json_t *fw = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Firewall"));
    if (fw == nullptr) {
        return -1;
    }
    switch (part) {
    case FW_PART_SERVICE_PORT: {
        json_t *sp = conf_object(CONF_HERE, CONF_KEY(FW "ServicePort"));
        if (sp == nullptr) {
            return -1;
        }
        // The result is assembled in a local and copied into para only on success, so a failed
        // read leaves para unchanged.
        fw_service_port out{};
        for (uint32_t i = 0; i < 5; ++i) {
            char path[96];
            // The full dotted path of switch i is FW "ServicePort." followed by
            // conf_firewall_service_keys[i]; it is read relative to the ServicePort node.
            snprintf(path, sizeof(path), FW "ServicePort.%s", conf_firewall_service_keys[i]);
            uint32_t on = 0;
            if (conf_read_bool(CONF_HERE, sp, path, &on) != 0) {
                return -1;
            }
            set_service_flag(&out, i, on);
        }
        para->service_port = out;
        return 0;
    }
    case FW_PART_ANTI_ATTACK: {
        uint32_t level = 0;
        uint32_t protect = 0;
        // Both values are read before either is stored, so para changes only when both reads
        // succeed.
        if (conf_read_enum(CONF_HERE, nullptr, CONF_KEY(FW "AntiAttack.firewall_level"), &level) != 0 ||
            conf_read_bool(CONF_HERE, nullptr, CONF_KEY(FW "AntiAttack.attack_protect"), &protect) != 0) {
            return -1;
        }
        para->anti_attack.firewall_level = level;
        para->anti_attack.attack_protect = protect;
        return 0;
    }
    case FW_PART_MAC_FILTER: {
        fw_mac_filter out{};
        json_t *node = conf_object(CONF_HERE, CONF_KEY(FW "MacFilter"));
        uint32_t mode = 0;
        if (node == nullptr || conf_read_enum(CONF_HERE, node, CONF_KEY(FW "MacFilter.mode"), &mode) != 0) {
            return -1;
        }
        out.mode = mode;
        read_mac_list(json_object_get(node, "blist_entries"), out.entries);
        // Black entries fill out.entries from 0, white entries from WHITE_BASE; slots with no
        // matching entry stay zero from out{}.
        read_mac_list(json_object_get(node, "wlist_entries"), out.entries + WHITE_BASE);
        para->mac_filter = out;
        return 0;
    }
    default: {
        fw_port_filter out{};
        json_t *node = conf_object(CONF_HERE, CONF_KEY(FW "PortFilter"));
        uint32_t mode = 0;
        if (node == nullptr || conf_read_enum(CONF_HERE, node, CONF_KEY(FW "PortFilter.mode"), &mode) != 0) {
            return -1;
        }
        out.mode = mode;
        read_port_list(json_object_get(node, "blist_entries"), out.entries);
        read_port_list(json_object_get(node, "wlist_entries"), out.entries + WHITE_BASE);
        para->port_filter = out;
        return 0;
    }
    }
}

// Writes only the selected part. A filter in mode 1 replaces the black list,
// mode 2 the white list; any other mode writes "disable" and keeps both lists.
int conf_set_firewall_para(const fw_para *para, uint32_t part)
{
    CONF_NEED(para != nullptr, "para");
    if (part < FW_PART_SERVICE_PORT || part > FW_PART_PORT_FILTER) {
        CONF_ERR("Wrong firewall type(%d), please check.\n", static_cast<int>(part));
        return -1;
    }
    const char *node_path = nullptr;
    json_t *fields = nullptr;
    switch (part) {
    case FW_PART_SERVICE_PORT: {
        node_path = FW "ServicePort";
        fw_service_port sp = para->service_port;
        fields = json_object();
        for (uint32_t i = 0; i < 5; ++i) {
            // Each switch is written as a JSON boolean, any non-zero word becoming true.
            json_object_set_new(fields, conf_firewall_service_keys[i], json_boolean(service_flag(sp, i) != 0));
        }
        break;
    }
    case FW_PART_ANTI_ATTACK:
        node_path = FW "AntiAttack";
        fields = conf_fields(
            {{"firewall_level",
              json_string(conf_enum_name(conf_enum_firewall_level, para->anti_attack.firewall_level == 1 ? 1 : 0))},
             {"attack_protect", json_boolean(para->anti_attack.attack_protect != 0)}});
        break;
    case FW_PART_MAC_FILTER: {
        node_path = FW "MacFilter";
        const fw_mac_filter &m = para->mac_filter;
        // Only the list selected by the mode is built, and the other argument is nullptr; a failed
        // build surfaces as a nullptr result from filter_fields.
        fields = filter_fields(m.mode, m.mode == 1 ? mac_list_json(m.entries) : nullptr,
                               m.mode == 2 ? mac_list_json(m.entries + WHITE_BASE) : nullptr);
        break;
    }
    default: {
        node_path = FW "PortFilter";
        const fw_port_filter &p = para->port_filter;
        // The port lists are checked here rather than left to filter_fields, so an invalid
        // protocol returns -1 after its own log line, without the generic update-failure message.
        json_t *black = p.mode == 1 ? port_list_json(CONF_HERE, p.entries) : nullptr;
        json_t *white = p.mode == 2 ? port_list_json(CONF_HERE, p.entries + WHITE_BASE) : nullptr;
        if ((p.mode == 1 && black == nullptr) || (p.mode == 2 && white == nullptr)) {
            json_decref(black);
            json_decref(white);
            return -1;
        }
        fields = filter_fields(p.mode, black, white);
        break;
    }
    }
    if (fields == nullptr) {
        CONF_ERR("update firewall part %d failure\n", static_cast<int>(part));
        return -1;
    }
    // The fields are built before the node is fetched; if the fetch fails they are released,
    // because no merge has taken them.
    json_t *node = conf_object(CONF_HERE, node_path);
    if (node == nullptr) {
        json_decref(fields);
        return -1;
    }
    // conf_commit runs only after a successful merge, and its result is the setter's result.
    if (conf_merge(CONF_HERE, node, fields) != 0) {
        return -1;
    }
    return conf_commit(CONF_HERE);
}

// The getter creates the node (recording beep on) when missing and fills
// only the recording-beep field.
int conf_get_buzzer_control(conf_buzzer_control *ctrl)
{
    CONF_NEED(ctrl != nullptr, "ctrl");
    uint32_t on = 0;
    // On failure ctrl is left untouched; on success only buzzer_recording is written.
    if (conf_read_bool(CONF_HERE, nullptr, CONF_KEY("ModuleList.misc.BuzzerControl.buzzer_recording"), &on) != 0) {
        return -1;
    }
    ctrl->buzzer_recording = on;
    return 0;
}

int conf_set_buzzer_control(const conf_buzzer_control *ctrl)
{
    CONF_NEED(ctrl != nullptr, "ctrl");
    // Any non-zero buzzer_recording is stored as true.
    return conf_store(CONF_HERE, nullptr, CONF_KEY("ModuleList.misc.BuzzerControl.buzzer_recording"),
                      json_boolean(ctrl->buzzer_recording != 0));
}
