// Record table: load from and save to ModuleList.file, and the accessors.
#include "conf/conf_record.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <jansson.h>
#include <string>

#include "conf/conf_file.h"
#include "conf/conf_lookup.h"
#include "conf/conf_schema.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_text.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"

namespace
{
// The one in-memory record table: mng_config_file_init fills it from the file node, the accessors
// read and change it, and the save functions write it back.
conf_record_table g_record;

// How a key of a stream or server element maps onto its record.
enum field_kind : uint8_t {
    F_INT,  // u32 from an integer
    F_BOOL, // u32 0/1 from a boolean
    F_TEXT, // fixed text field
    F_FRQ,  // frequency code from its name
    F_HIGH, // float from a "%.4f" text
    F_ADDR, // u32 network-order address from a dotted text
};

// Maps one JSON key to a record member: off is a byte offset into the record, and size is used
// only for F_TEXT.
struct field {
    const char *key;
    field_kind kind;
    size_t off;
    size_t size; // text fields
};

// #m makes the JSON key equal to the member name, so renaming a member renames its key in the
// file.
#define S_INT(m)                                                                                                       \
    {                                                                                                                  \
#m, F_INT, offsetof(conf_record_stream, m), 0                                                                  \
    }
#define S_BOOL(m)                                                                                                      \
    {                                                                                                                  \
#m, F_BOOL, offsetof(conf_record_stream, m), 0                                                                 \
    }
#define S_TEXT(m)                                                                                                      \
    {                                                                                                                  \
#m, F_TEXT, offsetof(conf_record_stream, m), sizeof(conf_record_stream::m)                                     \
    }

// Current layout, in the order the keys are written.
const field kStreamFields[] = {
    S_INT(recordId),
    S_TEXT(recordName),
    {"auto", F_BOOL, offsetof(conf_record_stream, autoOpen), 0},
    S_BOOL(timerOpen),
    S_INT(startTimeHour),
    S_INT(startTimeMin),
    S_INT(recordTimeLen),
    S_BOOL(timerDayOpen),
    S_INT(startTimeYear),
    S_INT(startTimeMonth),
    S_INT(startTimeDay),
    S_INT(memSize),
    S_BOOL(rolling),
    S_BOOL(storeInternal),
    S_BOOL(single),
    S_BOOL(clocksharp),
    S_BOOL(recordVTN),
    S_BOOL(recordVTM),
    S_BOOL(recordVRC),
    S_BOOL(recordBinex),
    S_BOOL(recordRinex),
    S_BOOL(recordRinexD),
    S_TEXT(rinex_version),
    S_TEXT(markerName),
    S_TEXT(obsName),
    S_TEXT(agencyName),
    {"dataFrequence", F_FRQ, offsetof(conf_record_stream, dataFrequence), 0},
    S_INT(ftpPushChannel),
    S_INT(recordMethod),
    {"recordHigh", F_HIGH, offsetof(conf_record_stream, recordHigh), 0},
};
// Guards the count of the current layout; adding a key means updating this number.
static_assert(sizeof(kStreamFields) / sizeof(field) == 30, "a stream element has 30 keys");

// Old layout (a node without Version).
const field kOldStreamFields[] = {
    S_INT(recordId),
    S_TEXT(recordName),
    S_BOOL(timerOpen),
    S_INT(startTimeHour),
    S_INT(startTimeMin),
    S_INT(recordTimeLen),
    S_BOOL(timerDayOpen),
    S_INT(startTimeYear),
    S_INT(startTimeMonth),
    S_INT(startTimeDay),
    S_INT(memSize),
    S_BOOL(rolling),
    S_BOOL(recordVTN),
    S_BOOL(recordRinex),
    S_BOOL(recordVTM),
    S_TEXT(rinex_version),
    {"dataFrequence", F_FRQ, offsetof(conf_record_stream, dataFrequence), 0},
    S_BOOL(storeInternal),
    S_INT(ftpPushChannel),
};
// The old layout has no "auto" key: for old nodes autoOpen comes from RecordAutoOpenList instead.
static_assert(sizeof(kOldStreamFields) / sizeof(field) == 19, "an old stream element has 19 keys");

// Written out by hand because the member offsets are taken in conf_ftp_server, not in the stream
// record.
const field kFtpFields[] = {
    {"Index", F_INT, offsetof(conf_ftp_server, Index), 0},
    {"Description", F_TEXT, offsetof(conf_ftp_server, Description), CONF_RECORD_TEXT_LEN},
    {"IP", F_ADDR, offsetof(conf_ftp_server, IP), 0},
    {"Port", F_INT, offsetof(conf_ftp_server, Port), 0},
    {"Directory", F_TEXT, offsetof(conf_ftp_server, Directory), CONF_RECORD_TEXT_LEN},
    {"UserName", F_TEXT, offsetof(conf_ftp_server, UserName), CONF_RECORD_TEXT_LEN},
    {"UserPasswd", F_TEXT, offsetof(conf_ftp_server, UserPasswd), CONF_RECORD_TEXT_LEN},
    {"LocalDir", F_TEXT, offsetof(conf_ftp_server, LocalDir), CONF_RECORD_TEXT_LEN},
};

// Texts are kept to 20 characters, NUL-padded to the field.
void put_text(char *dst, size_t size, const char *src)
{
    vt_text_put(dst, size, src, CONF_RECORD_TEXT_LEN);
}

// A text field as written: at most 20 characters, whatever the field holds.
std::string text_of(const char *field, size_t size)
{
    // The length is bounded by the smaller of the field size and CONF_RECORD_TEXT_LEN, so a field
    // holding 25 characters is written with its first 20.
    return std::string(field,
                       strnlen(field, size < size_t{CONF_RECORD_TEXT_LEN} ? size : size_t{CONF_RECORD_TEXT_LEN}));
}

uint32_t *u32_at(void *rec, const field &f)
{
    // Writes go through this pointer, while reads go through u32_of's memcpy.
    return reinterpret_cast<uint32_t *>(static_cast<uint8_t *>(rec) + f.off);
}
uint32_t u32_of(const void *rec, const field &f)
{
    uint32_t v = 0;
    std::memcpy(&v, static_cast<const uint8_t *>(rec) + f.off, sizeof(v));
    return v;
}
char *text_at(void *rec, const field &f)
{
    return reinterpret_cast<char *>(static_cast<uint8_t *>(rec) + f.off);
}

// Reads the element's keys of `fields` into `rec`. Integers and booleans are
// stored at once; texts, frequency, height and address only when `all`.
// A missing or mistyped key leaves its field; returns the number of such keys.
int read_fields(json_t *obj, const field *fields, size_t n, void *rec, bool all)
{
    int missing = 0;
    // Every entry is looked up, so the count covers all keys even when `all` is false.
    for (size_t i = 0; i < n; ++i) {
        const field &f = fields[i];
        json_t *v = json_object_get(obj, f.key);
        bool ok = false;
        switch (f.kind) {
        case F_INT:
            // A negative integer wraps: -1 is stored as 4294967295.
            if ((ok = json_is_integer(v))) {
                *u32_at(rec, f) = static_cast<uint32_t>(json_integer_value(v));
            }
            break;
        case F_BOOL:
            if ((ok = json_is_boolean(v))) {
                *u32_at(rec, f) = json_is_true(v) ? 1 : 0;
            }
            break;
        case F_TEXT:
            // A present string counts as found even when `all` skips storing it, so the missing
            // count does not depend on `all`.
            if ((ok = json_is_string(v)) && all) {
                put_text(text_at(rec, f), f.size, json_string_value(v));
            }
            break;
        case F_FRQ:
            if ((ok = json_is_string(v)) && all) {
                *u32_at(rec, f) = str_to_frq(json_string_value(v));
            }
            break;
        case F_HIGH:
            if ((ok = json_is_string(v)) && all) {
                // A text that is not a number gives 0.
                float h = std::strtof(json_string_value(v), nullptr);
                std::memcpy(static_cast<uint8_t *>(rec) + f.off, &h, sizeof(h));
            }
            break;
        case F_ADDR:
            if ((ok = json_is_string(v)) && all) {
                in_addr a{};
                *u32_at(rec, f) = inet_pton(AF_INET, json_string_value(v), &a) == 1 ? a.s_addr : 0;
            }
            break;
        }
        if (!ok) {
            ++missing;
        }
    }
    return missing;
}

// A new object with the keys of `fields` from `rec`, in table order.
json_t *pack_fields(const field *fields, size_t n, const void *rec)
{
    json_t *obj = json_object();
    if (obj == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < n; ++i) {
        const field &f = fields[i];
        json_t *v = nullptr;
        // Holds either the "%.4f" text of a float or a dotted address.
        char buf[64];
        switch (f.kind) {
        case F_INT:
            v = json_integer(u32_of(rec, f));
            break;
        case F_BOOL:
            v = json_boolean(u32_of(rec, f) != 0);
            break;
        case F_TEXT:
            v = json_string(text_of(static_cast<const char *>(rec) + f.off, f.size).c_str());
            break;
        case F_FRQ:
            // An out-of-range code is written as frq_to_str's fallback name.
            v = json_string(frq_to_str(u32_of(rec, f)));
            break;
        case F_HIGH: {
            float h = 0;
            std::memcpy(&h, static_cast<const uint8_t *>(rec) + f.off, sizeof(h));
            // A height of 12.5 is written as "12.5000".
            snprintf(buf, sizeof(buf), "%.4f", static_cast<double>(h));
            v = json_string(buf);
            break;
        }
        case F_ADDR: {
            in_addr a{};
            a.s_addr = u32_of(rec, f);
            v = json_string(inet_ntop(AF_INET, &a, buf, sizeof(buf)) != nullptr ? buf : "0.0.0.0");
            break;
        }
        }
        // A text that is not valid UTF-8 cannot be a JSON string: it is written empty.
        if (v == nullptr && f.kind == F_TEXT) {
            v = json_string("");
        }
        // On any failure the half-built object is freed and nullptr returned; merge_into reports
        // that case.
        if (v == nullptr || json_object_set_new(obj, f.key, v) != 0) {
            json_decref(obj);
            return nullptr;
        }
    }
    return obj;
}

// Merges the packed record into an existing element; other keys remain.
int merge_into(json_t *elem, json_t *packed)
{
    // Takes ownership of `packed`: it is released on every path, including a failed update.
    if (packed == nullptr) {
        VT_LOG(VT_LOG_ERROR, "josn_pack() record param failure\n");
        return -1;
    }
    // json_object_update adds its own references to the values, so the packed object can be
    // released right after.
    int rc = json_object_update(elem, packed);
    json_decref(packed);
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "json_object_update()  failure\n");
        return -1;
    }
    return 0;
}

void serial_text(char *out)
{
    // The serial is taken from the hardware file block; callers pass a buffer of
    // HW_FILE_SERIAL_LEN + 1 bytes.
    uint8_t block[HW_FILE_SIZE];
    sys_read_hw_file(block);
    sys_hw_file_serial(block, out);
}

void table_default()
{
    // Base name and number stay empty here; init fills them from the file or the serial.
    std::memset(&g_record, 0, sizeof(g_record));
    g_record.stream_num = CONF_RECORD_STREAM_MAX;
    put_text(g_record.version, sizeof(g_record.version), CONF_RECORD_VERSION);
    for (uint32_t i = 0; i < CONF_RECORD_STREAM_MAX; ++i) {
        record_stream_default(i, &g_record.stream[i]);
    }
}

void text_or(char *field, size_t size, const char *fallback)
{
    // Only an empty field is replaced; a set text is kept.
    if (field[0] == '\0') {
        put_text(field, size, fallback);
    }
}

void clamp_time_len(conf_record_stream *s)
{
    if (s->recordTimeLen < CONF_RECORD_TIME_LEN_MIN) {
        s->recordTimeLen = CONF_RECORD_TIME_LEN_MIN;
    } else if (s->recordTimeLen > CONF_RECORD_TIME_LEN_MAX) {
        s->recordTimeLen = CONF_RECORD_TIME_LEN_MAX;
    }
}

bool stream_id_valid(uint32_t id)
{
    // Ids are 1-based: id n lives in slot n - 1.
    return id >= 1 && id <= CONF_RECORD_STREAM_MAX;
}

void load_stream(uint32_t i, json_t *elem, bool old_layout, const char *serial)
{
    conf_record_stream *s = &g_record.stream[i];
    const field *fields = old_layout ? kOldStreamFields : kStreamFields;
    size_t n = old_layout ? sizeof(kOldStreamFields) / sizeof(field) : sizeof(kStreamFields) / sizeof(field);
    if (!json_is_object(elem)) {
        VT_LOG(VT_LOG_ERROR, "record stream %u is not an object\n", i + 1);
        return;
    }
    // The id decides whether the rest of the element is taken.
    conf_record_stream probe = *s;
    // Only the first table entry, recordId in both layouts, is read into a copy; a missing
    // recordId keeps the default id i + 1, which is in range.
    read_fields(elem, fields, 1, &probe, false);
    bool in_range = stream_id_valid(probe.recordId);
    // Integers and booleans are always read into the stream, recordId included, even when it is
    // out of range; texts and the other kinds are read only when the id is in range.
    int missing = read_fields(elem, fields, n, s, in_range);
    if (missing != 0) {
        VT_LOG(VT_LOG_WARN, "record stream %u: %d keys missing or mistyped\n", i + 1, missing);
    }
    if (old_layout) {
        // The old node's streamOn key is removed from the document itself.
        json_object_del(elem, "streamOn");
    }
    if (in_range) {
        char name[16];
        // Stream 3 without a name gets "record3".
        snprintf(name, sizeof(name), "record%u", s->recordId);
        text_or(s->recordName, sizeof(s->recordName), name);
        text_or(s->rinex_version, sizeof(s->rinex_version), "2.11");
        // The old layout has no marker, observer or agency keys, so they are not given fallbacks
        // here.
        if (!old_layout) {
            text_or(s->markerName, sizeof(s->markerName), serial);
            text_or(s->obsName, sizeof(s->obsName), "KRN");
            text_or(s->agencyName, sizeof(s->agencyName), "KRN");
        }
        clamp_time_len(s);
    } else if (old_layout) {
        // An old element with a bad id is reset to the defaults of slot i; a new-layout element
        // keeps the integers it read.
        record_stream_default(i, s);
    }
    if (old_layout || !in_range) {
        // Old elements and elements with a bad id always take the serial as marker name.
        put_text(s->markerName, sizeof(s->markerName), serial);
    }
}

void load_ftp(json_t *list)
{
    size_t j = 0;
    json_t *elem = nullptr;
    // Servers are placed by their Index, not by their position in the list; an Index of 0 or above
    // the maximum is dropped, and a later duplicate replaces an earlier one.
    json_array_foreach(list, j, elem)
    {
        if (!json_is_object(elem)) {
            continue;
        }
        // Zeroed, so any key that is missing reads as 0 or empty.
        conf_ftp_server srv{};
        read_fields(elem, kFtpFields, sizeof(kFtpFields) / sizeof(field), &srv, true);
        if (srv.Index >= 1 && srv.Index <= CONF_RECORD_FTP_MAX) {
            g_record.ftp[srv.Index - 1] = srv;
        }
    }
}

json_t *file_node()
{
    return CONF_MODULE_NODE(VT_MOD_ID_FILE);
}

int save_base_info(json_t *node)
{
    // All three keys are attempted; any failure turns rc nonzero.
    int rc = 0;
    rc |= json_object_set_new(node, "Version", json_string(text_of(g_record.version, CONF_RECORD_TEXT_LEN).c_str()));
    rc |= json_object_set_new(node, "BaseName", json_string(text_of(g_record.base_name, CONF_RECORD_TEXT_LEN).c_str()));
    rc |= json_object_set_new(node, "BaseNum", json_string(text_of(g_record.base_num, CONF_RECORD_TEXT_LEN).c_str()));
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "update file base info failure\n");
        return -1;
    }
    return 0;
}

int save_stream(json_t *node, uint32_t index)
{
    json_t *list = json_object_get(node, "RecordStreamList");
    json_t *elem = json_array_get(list, index);
    // Unlike FTP saving, a stream past the end of the list is not appended.
    if (elem == nullptr) {
        VT_LOG(VT_LOG_ERROR, "RecordStreamList has no stream %u\n", index + 1);
        return -1;
    }
    return merge_into(elem, pack_fields(kStreamFields, sizeof(kStreamFields) / sizeof(field), &g_record.stream[index]));
}

bool ftp_set(uint32_t from)
{
    // True when any slot from `from` onward has a nonzero Index.
    for (uint32_t j = from; j < CONF_RECORD_FTP_MAX; ++j) {
        if (g_record.ftp[j].Index != 0) {
            return true;
        }
    }
    return false;
}

int save_ftp(json_t *node)
{
    json_t *list = json_object_get(node, "FtpPushServers");
    if (!json_is_array(list)) {
        VT_LOG(VT_LOG_ERROR, "Can't FtpPushServers node in  file node !!!\n");
        return -1;
    }
    int rc = 0;
    // Slots are matched to list positions: with a two-element list and a later slot set, every
    // slot from the third up to the last set one is appended, empty ones too, so positions keep
    // matching slots.
    for (uint32_t j = 0; j < CONF_RECORD_FTP_MAX; ++j) {
        json_t *packed = pack_fields(kFtpFields, sizeof(kFtpFields) / sizeof(field), &g_record.ftp[j]);
        json_t *elem = json_array_get(list, j);
        if (elem != nullptr) {
            rc |= merge_into(elem, packed);
        } else if (ftp_set(j)) {
            // A shorter list would drop a server that is set.
            if (packed == nullptr || json_array_append_new(list, packed) != 0) {
                VT_LOG(VT_LOG_ERROR, "josn_pack() record param failure\n");
                rc = -1;
            }
        } else {
            // Unset trailing slots are not appended; their packed object is dropped.
            json_decref(packed);
        }
    }
    return rc;
}

int mark_dirty()
{
    if (conf_mark_dirty() != 0) {
        VT_LOG(VT_LOG_ERROR, "save configure failure\n");
        return -1;
    }
    return 0;
}
} // namespace

uint32_t str_to_frq(const char *name)
{
    if (name == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Wrong paramter\n");
        return 1;
    }
    // The row with code 3 is skipped, so its name never maps to a code here.
    for (unsigned i = 0; i < conf_enum_frequency.count; ++i) {
        const conf_enum_row &r = conf_enum_frequency.rows[i];
        if (r.code != 3 && std::strcmp(r.name, name) == 0) {
            return static_cast<uint32_t>(r.code);
        }
    }
    VT_LOG(VT_LOG_ERROR, "dataFrequence( %s ) not valid value\n", name);
    // A null name gives 1 and an unknown name gives 9.
    return 9;
}

const char *frq_to_str(uint32_t frq)
{
    // Only codes 1 to 21 are looked up; anything else, and any code without a name, gives
    // "frq_1hz".
    const char *name = frq >= 1 && frq <= 21 ? conf_enum_name(conf_enum_frequency, static_cast<int>(frq)) : nullptr;
    if (name == nullptr) {
        VT_LOG(VT_LOG_ERROR, "frq( %u ) not vaild value\n", frq);
        return "frq_1hz";
    }
    return name;
}

void record_stream_default(uint32_t i, conf_record_stream *s)
{
    std::memset(s, 0, sizeof(*s));
    // Platform 1 and every other platform differ only in the last five fields set below.
    bool p1 = hw_desc_get_platform() == 1;
    s->recordId = i + 1;
    char name[16];
    snprintf(name, sizeof(name), "record%u", i + 1);
    put_text(s->recordName, sizeof(s->recordName), name);
    s->storeInternal = 1;
    // The first stream gets 10000, every other stream 1000.
    s->memSize = i == 0 ? 10000 : 1000;
    s->startTimeYear = 2016;
    s->startTimeMonth = 6;
    s->startTimeDay = 1;
    s->startTimeHour = 10;
    s->startTimeMin = 30;
    s->recordTimeLen = 1440;
    s->recordVTN = 1;
    s->dataFrequence = 11;
    put_text(s->rinex_version, sizeof(s->rinex_version), "2.11");
    put_text(s->obsName, sizeof(s->obsName), "KRN");
    put_text(s->agencyName, sizeof(s->agencyName), "KRN");
    s->autoOpen = p1 ? 1 : 0;
    s->recordMethod = p1 ? 1 : 3;
    s->clocksharp = p1 ? 1 : 0;
    s->single = p1 ? 0 : 1;
    s->rolling = p1 ? 0 : 1;
}

int mng_config_file_init()
{
    // Defaults come first, so any key missing from the file keeps them.
    table_default();
    json_t *node = file_node();
    if (node == nullptr) {
        return -1;
    }
    char serial[HW_FILE_SERIAL_LEN + 1];
    serial_text(serial);

    json_t *version = json_object_get(node, "Version");
    // A node without a string Version is read with the old table and converted at the end.
    bool old_layout = !json_is_string(version);
    if (old_layout) {
        VT_LOG(VT_LOG_WARN, "Can't Find Version in  file node !!!\n");
    } else {
        put_text(g_record.version, sizeof(g_record.version), json_string_value(version));
    }
    json_t *v = json_object_get(node, "BaseName");
    if (json_is_string(v)) {
        put_text(g_record.base_name, sizeof(g_record.base_name), json_string_value(v));
    }
    v = json_object_get(node, "BaseNum");
    if (json_is_string(v)) {
        put_text(g_record.base_num, sizeof(g_record.base_num), json_string_value(v));
    }
    // An empty or missing base name or number falls back to the serial.
    text_or(g_record.base_name, sizeof(g_record.base_name), serial);
    text_or(g_record.base_num, sizeof(g_record.base_num), serial);

    // autoOpen is taken from the old list here; the old stream table has no auto key, so
    // load_stream keeps it unless it resets the stream for a bad id.
    if (old_layout) {
        size_t j = 0;
        json_t *elem = nullptr;
        json_array_foreach(json_object_get(node, "RecordAutoOpenList"), j, elem)
        {
            json_t *id = json_object_get(elem, "recordId");
            json_t *on = json_object_get(elem, "Auto");
            if (!json_is_integer(id) || !json_is_boolean(on)) {
                VT_LOG(VT_LOG_WARN, "Can't Find record auto Node \n");
                continue;
            }
            json_int_t rid = json_integer_value(id);
            if (rid >= 1 && rid <= CONF_RECORD_STREAM_MAX) {
                g_record.stream[rid - 1].autoOpen = json_is_true(on) ? 1 : 0;
            }
        }
    }

    json_t *list = json_object_get(node, "RecordStreamList");
    if (!json_is_array(list)) {
        VT_LOG(VT_LOG_ERROR, "Can't RecordStreamList Com node in  file node !!!\n");
        return -1;
    }
    // stream_num is the list length and may exceed CONF_RECORD_STREAM_MAX; only that many slots
    // are loaded, and slots past the list keep their defaults.
    g_record.stream_num = static_cast<uint32_t>(json_array_size(list));
    for (uint32_t i = 0; i < g_record.stream_num && i < CONF_RECORD_STREAM_MAX; ++i) {
        load_stream(i, json_array_get(list, i), old_layout, serial);
    }

    json_t *ftp = json_object_get(node, "FtpPushServers");
    if (!json_is_array(ftp)) {
        VT_LOG(VT_LOG_ERROR, "Can't FtpPushServers node in  file node !!!\n");
        return -1;
    }
    load_ftp(ftp);

    // After the obsolete keys are dropped, saving writes Version and the new stream keys, so the
    // next start takes the new-layout path.
    if (old_layout) {
        json_object_del(node, "RecordAutoOpenList");
        json_object_del(node, "RecordAutoOpen");
        json_object_del(node, "RinexObserver");
        json_object_del(node, "RinexAgency");
        return mng_config_file_save();
    }
    return 0;
}

int mng_config_file_save()
{
    json_t *node = file_node();
    if (node == nullptr) {
        return -1;
    }
    // Every step runs even after a failure; their results are ORed together.
    int rc = save_base_info(node);
    json_t *list = json_object_get(node, "RecordStreamList");
    size_t n = json_array_size(list);
    // Bounded by the list size too, so streams that have no element are not written.
    for (uint32_t i = 0; i < g_record.stream_num && i < CONF_RECORD_STREAM_MAX && i < n; ++i) {
        rc |= save_stream(node, i);
    }
    rc |= save_ftp(node);
    // The node is marked dirty even when an earlier step failed.
    rc |= mark_dirty();
    return rc == 0 ? 0 : -1;
}

int mng_config_file_save_base_info()
{
    json_t *node = file_node();
    if (node == nullptr || save_base_info(node) != 0) {
        return -1;
    }
    return mark_dirty();
}

int mng_config_file_save_record(uint32_t index)
{
    // `index` is the zero-based slot, not the 1-based id.
    if (index >= CONF_RECORD_STREAM_MAX) {
        VT_LOG(VT_LOG_ERROR, "record index( %u ) is invalid\n", index);
        return -1;
    }
    json_t *node = file_node();
    if (node == nullptr || save_stream(node, index) != 0) {
        return -1;
    }
    return mark_dirty();
}

int mng_config_file_save_ftp()
{
    json_t *node = file_node();
    if (node == nullptr || save_ftp(node) != 0) {
        return -1;
    }
    return mark_dirty();
}

int conf_get_file_base_info(char *base_name, char *base_num)
{
    if (base_name == nullptr || base_num == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: base_name, base_num is null\n");
        return -1;
    }
    // Exactly CONF_RECORD_TEXT_LEN bytes are copied into each buffer, so both must hold at least
    // that many.
    std::memcpy(base_name, g_record.base_name, CONF_RECORD_TEXT_LEN);
    std::memcpy(base_num, g_record.base_num, CONF_RECORD_TEXT_LEN);
    return 0;
}

int conf_set_file_base_info(const char *base_name, const char *base_num)
{
    if (base_name == nullptr || base_num == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: base_name, base_num is null\n");
        return -1;
    }
    put_text(g_record.base_name, sizeof(g_record.base_name), base_name);
    put_text(g_record.base_num, sizeof(g_record.base_num), base_num);
    // The new texts stay in the table whatever the save returns.
    return mng_config_file_save_base_info();
}

int conf_get_record_para(uint32_t id, conf_record_stream *s)
{
    if (!stream_id_valid(id) || s == nullptr) {
        VT_LOG(VT_LOG_ERROR, "record id( %u ) is invalid\n", id);
        return -1;
    }
    *s = g_record.stream[id - 1];
    return 0;
}

int conf_set_record_para(uint32_t id, const conf_record_stream *s)
{
    if (!stream_id_valid(id) || s == nullptr) {
        VT_LOG(VT_LOG_ERROR, "record id( %u ) is invalid\n", id);
        return -1;
    }
    // The previous stream is restored when saving fails, so the table matches the file node.
    conf_record_stream old = g_record.stream[id - 1];
    g_record.stream[id - 1] = *s;
    // The slot is the stream: its id is the slot's, whatever the request says.
    g_record.stream[id - 1].recordId = id;
    if (mng_config_file_save_record(id - 1) != 0) {
        g_record.stream[id - 1] = old;
        return -1;
    }
    return 0;
}

int conf_get_record_auto_open(uint32_t id, uint32_t *on)
{
    if (!stream_id_valid(id) || on == nullptr) {
        VT_LOG(VT_LOG_ERROR, "record id( %u ) is invalid\n", id);
        return -1;
    }
    *on = g_record.stream[id - 1].autoOpen;
    return 0;
}

int conf_set_record_auto_open(uint32_t id, uint32_t on)
{
    if (!stream_id_valid(id)) {
        VT_LOG(VT_LOG_ERROR, "record id( %u ) is invalid\n", id);
        return -1;
    }
    uint32_t old = g_record.stream[id - 1].autoOpen;
    g_record.stream[id - 1].autoOpen = on;
    if (mng_config_file_save_record(id - 1) != 0) {
        g_record.stream[id - 1].autoOpen = old;
        return -1;
    }
    return 0;
}

int conf_get_record_ftp_push_server(uint32_t index, conf_ftp_server *srv)
{
    // Only the low 16 bits select the server: 0x10002 gives slot 2.
    uint32_t idx = index & 0xFFFFu;
    if (idx < 1 || idx > CONF_RECORD_FTP_MAX || srv == nullptr) {
        VT_LOG(VT_LOG_ERROR, "ftp server index( %u ) is invalid\n", idx);
        return -1;
    }
    *srv = g_record.ftp[idx - 1];
    return 0;
}

int conf_set_record_ftp_push_server(uint32_t index, const conf_ftp_server *srv)
{
    uint32_t idx = index & 0xFFFFu;
    if (idx < 1 || idx > CONF_RECORD_FTP_MAX || srv == nullptr) {
        VT_LOG(VT_LOG_ERROR, "ftp server index( %u ) is invalid\n", idx);
        return -1;
    }
    // The previous server comes back if saving fails.
    conf_ftp_server old = g_record.ftp[idx - 1];
    g_record.ftp[idx - 1] = *srv;
    // Loading places a server by its Index: it must name the slot it is kept in.
    g_record.ftp[idx - 1].Index = idx;
    if (mng_config_file_save_ftp() != 0) {
        g_record.ftp[idx - 1] = old;
        return -1;
    }
    return 0;
}

int conf_get_ftp_server(uint32_t channel, conf_ftp_server *srv)
{
    // The channel is used as the 1-based server index.
    return conf_get_record_ftp_push_server(channel, srv);
}

uint32_t conf_get_record_num()
{
    // The loaded list length, which may be larger than the table's slot count.
    return g_record.stream_num;
}

const conf_record_table *conf_record_table_get()
{
    // A pointer to the live table: it reflects later setter calls.
    return &g_record;
}
