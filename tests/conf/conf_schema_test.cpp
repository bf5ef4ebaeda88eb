// The schema tables against the shipped factory configuration, and the
// enumeration translations.
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

#include "conf/conf_file.h"
#include "conf/conf_schema.h"
#include "tests/conf/conf_fixture.h"

namespace fs = std::filesystem;

namespace
{
// Pairs each schema type with the matching jansson predicate. A type value outside the switch
// falls through to false. So does a null node, because the json_is_* macros test the pointer
// first.
bool type_matches(const json_t *v, conf_type t)
{
    switch (t) {
    case CONF_OBJECT:
        return json_is_object(v);
    case CONF_ARRAY:
        return json_is_array(v);
    case CONF_STRING:
        return json_is_string(v);
    case CONF_INTEGER:
        return json_is_integer(v);
    case CONF_REAL:
        return json_is_real(v);
    case CONF_BOOLEAN:
        return json_is_boolean(v);
    }
    return false;
}

// Calls fn for every node a schema path names; "[]" walks array elements.
void for_each_at(json_t *node, const std::string &path, const std::function<void(json_t *)> &fn)
{
    // A missing key ends the walk without calling fn. The caller counts calls, so an absent path
    // shows up as zero calls rather than as an error.
    if (node == nullptr) {
        return;
    }
    // Once every segment has been consumed, the current node is the target.
    if (path.empty()) {
        fn(node);
        return;
    }
    // The path is split at its first dot. For example, "ModuleList.file.X" gives head "ModuleList"
    // and rest "file.X". A path with no dot leaves rest empty, so the next call hits the target
    // case.
    size_t dot = path.find('.');
    std::string head = path.substr(0, dot);
    std::string rest = dot == std::string::npos ? "" : path.substr(dot + 1);
    // Needs at least one character before the "[]", so a bare "[]" segment is looked up as an
    // ordinary key.
    bool each = head.size() > 2 && head.compare(head.size() - 2, 2, "[]") == 0;
    json_t *child = json_object_get(node, each ? head.substr(0, head.size() - 2).c_str() : head.c_str());
    if (!each) {
        for_each_at(child, rest, fn);
        return;
    }
    size_t i = 0;
    json_t *elem = nullptr;
    // If the child is missing or is not an array, json_array_size gives 0 and the loop body never
    // runs.
    json_array_foreach(child, i, elem)
    {
        for_each_at(elem, rest, fn);
    }
}

// Every leaf and node path of a document in schema notation.
void collect_paths(json_t *node, const std::string &path, std::set<std::string> &out)
{
    // The root's empty path and the bare "X[]" element paths are left out. For example,
    // {"A":[{"b":1}]} yields "A" and "A[].b" only.
    if (!path.empty() && path.compare(path.size() - 1, 1, "]") != 0) {
        out.insert(path); // array elements themselves are named by their keys
    }
    if (json_is_object(node)) {
        const char *key = nullptr;
        json_t *v = nullptr;
        json_object_foreach(node, key, v)
        {
            // Top-level keys get no leading dot, which matches the schema's path notation.
            collect_paths(v, path.empty() ? key : path + "." + key, out);
        }
    } else if (json_is_array(node)) {
        size_t i = 0;
        json_t *v = nullptr;
        json_array_foreach(node, i, v)
        {
            // Every element shares one "[]" path, so the set holds each element key once however
            // many elements there are.
            collect_paths(v, path + "[]", out);
        }
    }
}

// Parses factory_text() when constructed and drops the reference when destroyed. If parsing fails,
// root is null, and each test checks for that or copes with it.
struct Factory {
    Factory() : root(json_loads(factory_text().c_str(), 0, nullptr)) {}
    ~Factory() { json_decref(root); }
    json_t *root;
};
} // namespace

// Dumping the parsed file with CONF_DUMP_FLAGS must reproduce the text byte for byte. This shows
// the shipped file is already in the layout that saving produces.
TEST(ConfSchema, FactoryFileIsInTheSavedFormat)
{
    Factory f;
    ASSERT_NE(f.root, nullptr);
    char *text = json_dumps(f.root, CONF_DUMP_FLAGS);
    EXPECT_EQ(std::string(text), factory_text());
    // json_dumps returns a malloc'd buffer, which the caller must free.
    free(text);
}

TEST(ConfSchema, FactoryFileHoldsEveryKeyWithItsTypeAndNoOther)
{
    Factory f;
    for (size_t i = 0; i < conf_schema_key_count; ++i) {
        const conf_key &k = conf_schema_keys[i];
        int seen = 0;
        // Every node the path names is counted, must have the schema type and, for enumerated
        // keys, must hold a known name.
        for_each_at(f.root, k.path, [&](json_t *v) {
            ++seen;
            EXPECT_TRUE(type_matches(v, k.type)) << k.path;
            int code = 0;
            // A non-null values table marks an enumerated key. conf_enum_code returns 0 only for a
            // name that table translates.
            if (k.values != nullptr) {
                EXPECT_EQ(conf_enum_code(*k.values, json_string_value(v), &code), 0)
                    << k.path << " = " << json_string_value(v);
            }
        });
        // Elements of the empty lists (stored subscriptions, recent positions) cannot be present.
        bool in_empty_list = std::string(k.path).find("SubPubTable[]") != std::string::npos ||
                             std::string(k.path).find("RecentBasePosition[]") != std::string::npos;
        // A key must appear at least once, unless it sits inside one of the lists that are empty
        // in the factory file.
        EXPECT_TRUE(seen > 0 || in_empty_list) << k.path << " missing";
    }
    json_t *streams = conf_node_at(f.root, "ModuleList.file.RecordStreamList");
    json_t *servers = conf_node_at(f.root, "ModuleList.file.FtpPushServers");
    EXPECT_EQ(json_array_size(streams), 8u);
    EXPECT_EQ(json_array_size(servers), 3u);
    for (size_t i = 0; i < json_array_size(streams); ++i) {
        json_t *s = json_array_get(streams, i);
        // An ASSERT is used here because an element with more than 30 keys would index past the
        // field table in the loop below.
        ASSERT_EQ(json_object_size(s), 30u);
        size_t n = 0;
        const char *key = nullptr;
        json_t *v = nullptr;
        json_object_foreach(s, key, v)
        {
            // The order the manager writes them in.
            EXPECT_STREQ(key, conf_record_stream_fields[n].name);
            EXPECT_TRUE(type_matches(v, conf_record_stream_fields[n].type)) << key;
            ++n;
        }
    }
    for (size_t i = 0; i < json_array_size(servers); ++i) {
        for (const conf_field &fld : conf_ftp_server_fields) {
            // json_object_get returns null for an absent field, and type_matches rejects null, so
            // this checks presence as well as type.
            EXPECT_TRUE(type_matches(json_object_get(json_array_get(servers, i), fld.name), fld.type)) << fld.name;
        }
    }

    // No key in the factory file that the schema does not know (a misspelt key
    // would silently read as missing).
    std::set<std::string> paths;
    // The whole document is walked and every path must be known to the schema. The exception is
    // fields inside stream and server elements, which the field tables above already check.
    collect_paths(f.root, "", paths);
    for (const std::string &p : paths) {
        bool element_key = p.rfind("ModuleList.file.RecordStreamList[].", 0) == 0 ||
                           p.rfind("ModuleList.file.FtpPushServers[].", 0) == 0;
        EXPECT_TRUE(conf_schema_find(p.c_str()) != nullptr || element_key) << p << " not in the schema";
    }
}

TEST_F(ConfTest, CreatedDefaultsAreTheFactoryNodes)
{
    // The factory text is placed at kDefault in the sandbox before any default is built.
    sb.write_file(kDefault, factory_text());
    Factory f;
    int created = 0;
    for (size_t i = 0; i < conf_schema_key_count; ++i) {
        const conf_key &k = conf_schema_keys[i];
        // Only keys whose default is CONF_DEF_CREATED are compared against the factory nodes.
        if (k.def != CONF_DEF_CREATED) {
            continue;
        }
        ++created;
        // conf_schema_default returns a new reference, released once the comparison is done.
        json_t *def = conf_schema_default(k);
        ASSERT_NE(def, nullptr) << k.path;
        EXPECT_TRUE(json_equal(def, conf_node_at(f.root, k.path))) << k.path;
        json_decref(def);
    }
    // Requires at least 8 created keys, so the loop cannot pass by checking nothing.
    EXPECT_GE(created, 8);

    // Each of the four filter lists holds 10 entries with index values 1 to 10. The first port
    // blacklist entry has protocol "all" and the whitelist entry has an empty protocol.
    json_t *fw = conf_default_firewall();
    for (const char *list : {"MacFilter.blist_entries", "MacFilter.wlist_entries", "PortFilter.blist_entries",
                             "PortFilter.wlist_entries"}) {
        json_t *a = conf_node_at(fw, list);
        ASSERT_EQ(json_array_size(a), 10u) << list;
        for (size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(json_integer_value(json_object_get(json_array_get(a, i), "index")), json_int_t(i + 1));
        }
    }
    EXPECT_STREQ(
        json_string_value(json_object_get(json_array_get(conf_node_at(fw, "PortFilter.blist_entries"), 0), "protocal")),
        "all");
    EXPECT_STREQ(
        json_string_value(json_object_get(json_array_get(conf_node_at(fw, "PortFilter.wlist_entries"), 0), "protocal")),
        "");
    json_decref(fw);
}

TEST_F(ConfTest, DeploymentValuesComeOnlyFromTheFactoryFile)
{
    sb.write_file(kDefault, factory_text());
    char pass[32];
    // The password is read from the factory file into the caller's buffer, and the call returns 0.
    EXPECT_EQ(conf_factory_string("ModuleList.dsm.CloudService.AntiTheftPasswd", pass, sizeof(pass)), 0);
    EXPECT_STREQ(pass, "quillmop");
    json_t *cloud = conf_default_cloud();
    EXPECT_STREQ(json_string_value(json_object_get(cloud, "Domain")), "cloud.receiver.local");
    json_decref(cloud);

    // Without a factory file nothing secret or deployment-specific is invented.
    fs::remove(sb.path(kDefault));
    // Once the factory file is gone, the read returns -1 and leaves an empty string in the buffer.
    EXPECT_EQ(conf_factory_string("ModuleList.dsm.CloudService.AntiTheftPasswd", pass, sizeof(pass)), -1);
    EXPECT_STREQ(pass, "");
    // The service default keeps its port, 10000, but its password and domain are empty.
    json_t *svc = conf_default_cloud_service();
    EXPECT_STREQ(json_string_value(json_object_get(svc, "AntiTheftPasswd")), "");
    EXPECT_STREQ(json_string_value(json_object_get(svc, "Domain")), "");
    EXPECT_EQ(json_integer_value(json_object_get(svc, "Port")), 10000);
    json_decref(svc);
    cloud = conf_default_cloud();
    EXPECT_STREQ(json_string_value(json_object_get(cloud, "Password")), "");
    json_decref(cloud);
}

TEST(ConfSchema, EnumerationsTranslateBothWays)
{
    struct Case {
        const conf_enum &e;
        const char *name;
        int rc;
        int code; // code read (or fallback left) for the name
    } cases[] = {
        {conf_enum_log_level, "default", 0, 4},
        {conf_enum_log_level, "warn", 0, 6},
        {conf_enum_log_level, "verbose", -1, -99},
        {conf_enum_language, "fr-fr", 0, 7},
        {conf_enum_language, "de-de", -1, 2},
        {conf_enum_radio_protocol, "south", 0, 9},
        {conf_enum_radio_protocol, "Velta", -1, 0},
        {conf_enum_radio_stepper, "6p25", -1, 0},
        {conf_enum_radio_power, "2", 0, 5},
        {conf_enum_radio_sensitivity, "highest", 0, 3}, // compared on the first 3 or 4 letters
        {conf_enum_radio_sensitivity, "hi", -1, -99},
        {conf_enum_filter_mode, "whitelist_mode", 0, 2},
        {conf_enum_wifi_password_type, "wap2", 0, 2}, // exact: "wap" is not a prefix match here
        {conf_enum_rtk_server_type, "ntrip-server", -1, -99},
        {conf_enum_link_server_type, "ntrip-server", 0, 7},
        {conf_enum_difference_data, "", 0, 1},
        {conf_enum_difference_data, "cmr3", -1, 1},
        {conf_enum_work_mode, "ROVER", -1, 11},
        {conf_enum_frequency, "FRQ_1HZ", 0, 9},
        {conf_enum_frequency, "frq_3hz", -1, 22},
        {conf_enum_data_type, "GGA", 0, 13},
        {conf_enum_data_type, "posvcv", 0, 64},
        {conf_enum_sub_module, "DSM", 0, 2},
        {conf_enum_sub_module, "web", -1, 7},
        {conf_enum_lcd_time, nullptr, -1, 1},
    };
    for (const Case &c : cases) {
        // -99 marks "untouched". A failed lookup may leave it, as "verbose" does, or may write the
        // enumeration's fallback code, as "de-de" does by writing 2.
        int code = -99;
        EXPECT_EQ(conf_enum_code(c.e, c.name, &code), c.rc) << c.e.key << " " << (c.name ? c.name : "(null)");
        EXPECT_EQ(code, c.code) << c.e.key << " " << (c.name ? c.name : "(null)");
    }
    // Both "default" and "debug" read as 4, and code 4 is written back as "debug".
    EXPECT_STREQ(conf_enum_name(conf_enum_log_level, 4), "debug");
    // Code 10 has no row in this table, so no name is returned.
    EXPECT_EQ(conf_enum_name(conf_enum_radio_protocol, 10), nullptr);

    const conf_enum *all[] = {&conf_enum_log_level,        &conf_enum_language,           &conf_enum_lcd_time,
                              &conf_enum_csd_base_mode,    &conf_enum_band_mode,          &conf_enum_radio_power,
                              &conf_enum_radio_stepper,    &conf_enum_radio_protocol,     &conf_enum_radio_sensitivity,
                              &conf_enum_wifi_mode,        &conf_enum_wifi_password_type, &conf_enum_firewall_level,
                              &conf_enum_filter_mode,      &conf_enum_link_mode,          &conf_enum_rtk_server_type,
                              &conf_enum_link_server_type, &conf_enum_net_server_type,    &conf_enum_base_mode,
                              &conf_enum_difference_data,  &conf_enum_ant_method,         &conf_enum_work_mode,
                              &conf_enum_access_type,      &conf_enum_frequency,          &conf_enum_data_type,
                              &conf_enum_sub_module};
    // Every row's code must be written as a name that reads back as the same code. This holds even
    // where two names share one code.
    for (const conf_enum *e : all) {
        for (unsigned i = 0; i < e->count; ++i) {
            // The name written for each code reads back as that code.
            int code = -99;
            const char *name = conf_enum_name(*e, e->rows[i].code);
            EXPECT_EQ(conf_enum_code(*e, name, &code), 0) << e->key << " " << name;
            EXPECT_EQ(code, e->rows[i].code) << e->key << " " << name;
        }
    }
    // These codes are gaps in the data-type table and have no name.
    for (int unnamed : {0, 47, 48, 49, 56, 57, 58, 59, 60, 65}) {
        EXPECT_EQ(conf_enum_name(conf_enum_data_type, unnamed), nullptr) << unnamed;
    }

    int code = 0;
    json_int_t baud = 0;
    // conf_enum_radio_air_baud translates both ways between a code and an integer: code 2 gives
    // 9600, and 19200 gives code 3. A value or code absent from the table, such as 4801 or code 4,
    // returns -1.
    EXPECT_EQ(conf_int_enum_value(conf_enum_radio_air_baud, 2, &baud), 0);
    EXPECT_EQ(baud, 9600);
    EXPECT_EQ(conf_int_enum_code(conf_enum_radio_air_baud, 19200, &code), 0);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(conf_int_enum_code(conf_enum_radio_air_baud, 4801, &code), -1);
    EXPECT_EQ(conf_int_enum_value(conf_enum_radio_air_baud, 4, &baud), -1);
}

TEST(ConfSchema, NodePathsWalkObjectsOnly)
{
    Factory f;
    EXPECT_STREQ(json_string_value(conf_node_at(f.root, "ModuleList.misc.Radio.Protocol")), "velta");
    // Each segment must be an object member. Going past a string leaf, an empty segment, an empty
    // path, a segment that is not an object member (such as Com.Index) and a null root all give
    // null.
    EXPECT_EQ(conf_node_at(f.root, "ModuleList.misc.Radio.Protocol.x"), nullptr);
    EXPECT_EQ(conf_node_at(f.root, "ModuleList..misc"), nullptr);
    EXPECT_EQ(conf_node_at(f.root, ""), nullptr);
    EXPECT_EQ(conf_node_at(f.root, "ModuleList.dsm.Com.Index"), nullptr);
    EXPECT_EQ(conf_node_at(nullptr, "ModuleList"), nullptr);
}
