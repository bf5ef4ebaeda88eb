// Accessors of the GNSS settings (ModuleList.gnss): base position with its
// in-memory copy, masks, differential format, satellites, signal tracking,
// recent and last positions, PPP, 1PPS and the work mode.
#include <string>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"

// Adjacent string literals join at compile time, so GNSS "AngleMask" is the single key path
// "ModuleList.gnss.AngleMask".
#define GNSS "ModuleList.gnss."

namespace
{
// Copy of the last base position read or written through this file; it starts zero-filled until
// the first successful get or set.
conf_base_position g_base_position{};

// Positions below this are empty slots, never stored.
const double kEmptyPosition = -900.0;

// Flags of each system in the signal-tracking row: first flag and count.
struct track_group {
    // Used both as the object key under SignalTrack and in the error paths built from it.
    const char *key; // one of conf_signal_track_keys
    uint32_t first;
    uint32_t count;
};
// The groups cover flags 0 to 19 with no gap: GPS 0-3, SBAS 4-5, GLONASS 6-9, GALILEO 10-13, BDS
// 14-15, QZSS 16-19. A flags array must therefore hold at least 20 entries.
const track_group kTrackGroups[] = {
    {"GPS", 0, 4}, {"SBAS", 4, 2}, {"GLONASS", 6, 4}, {"GALILEO", 10, 4}, {"BDS", 14, 2}, {"QZSS", 16, 4},
};

// Every accessor that works on the gnss object directly starts here. A nullptr result makes that
// accessor return -1 without touching the tree.
json_t *gnss_node(const conf_site &at)
{
    return conf_object(at, CONF_KEY("ModuleList.gnss"));
}

// One position entry, {"b","l","h"} as reals. Both the recent list and LastPosition store this
// shape.
json_t *triple(double b, double l, double h)
{
    return conf_fields({{"b", json_real(b)}, {"l", json_real(l)}, {"h", json_real(h)}});
}

// All three members are checked before any output is written, so a failed read leaves *b, *l and
// *h as they were. Integers count as numbers too.
int read_triple(json_t *obj, double *b, double *l, double *h)
{
    json_t *vb = json_object_get(obj, "b");
    json_t *vl = json_object_get(obj, "l");
    json_t *vh = json_object_get(obj, "h");
    if (!json_is_number(vb) || !json_is_number(vl) || !json_is_number(vh)) {
        return -1;
    }
    *b = json_number_value(vb);
    *l = json_number_value(vl);
    *h = json_number_value(vh);
    return 0;
}

// The recent-position list, or nullptr (logged) when it is missing or not an array.
json_t *recent_list(const conf_site &at)
{
    // A missing gnss node is passed on as nullptr with no extra message here.
    json_t *gnss = gnss_node(at);
    if (gnss == nullptr) {
        return nullptr;
    }
    json_t *list = json_object_get(gnss, "RecentBasePosition");
    if (!json_is_array(list)) {
        conf_log(at, "Can't find RecentBasePosition node in  gnss node !!!\n");
        return nullptr;
    }
    return list;
}

// Only a stored JSON false reads 0. A missing key, null, true or any number reads 1, because
// json_is_false is false for all of them.
int true_unless_false(const conf_site &at, const char *key, uint32_t *on)
{
    json_t *gnss = gnss_node(at);
    if (gnss == nullptr) {
        return -1;
    }
    *on = json_is_false(json_object_get(gnss, key)) ? 0 : 1;
    return 0;
}
} // namespace

// --- base position --------------------------------------------------------------------

int conf_get_base_position(conf_base_position *pos)
{
    CONF_NEED(pos != nullptr, "pos");
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "BasePosition"));
    if (node == nullptr) {
        return -1;
    }
    uint32_t mode = 0;
    double b = 0;
    double l = 0;
    double h = 0;
    // The reads run in order and stop at the first failure. On failure neither *pos nor the
    // in-memory copy changes.
    if (conf_read_enum(CONF_HERE, node, CONF_KEY(GNSS "BasePosition.BaseMode"), &mode) != 0 ||
        conf_read_real(CONF_HERE, node, CONF_KEY(GNSS "BasePosition.B"), &b) != 0 ||
        conf_read_real(CONF_HERE, node, CONF_KEY(GNSS "BasePosition.L"), &l) != 0 ||
        conf_read_real(CONF_HERE, node, CONF_KEY(GNSS "BasePosition.H"), &h) != 0) {
        return -1;
    }
    // The caller's output and the in-memory copy are set from the same value, so
    // conf_base_position_mem matches the last successful read.
    conf_base_position p{mode, b, l, h};
    *pos = p;
    g_base_position = p;
    return 0;
}

int conf_set_base_position(const conf_base_position *pos)
{
    CONF_NEED(pos != nullptr, "pos");
    conf_base_position p = *pos;
    // The mode is turned into its text before the tree is touched, so an invalid mode leaves the
    // document unchanged.
    const char *mode = conf_enum_name(conf_enum_base_mode, static_cast<int>(p.base_mode));
    if (mode == nullptr) {
        CONF_ERR("uBaseMode( %d ) is not valid value\n", static_cast<int>(p.base_mode));
        return -1;
    }
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "BasePosition"));
    if (node == nullptr) {
        return -1;
    }
    // Only these four keys are handed to the merge; the lookup above fails first if BasePosition
    // is absent.
    json_t *fields = conf_fields(
        {{"BaseMode", json_string(mode)}, {"B", json_real(p.b)}, {"L", json_real(p.l)}, {"H", json_real(p.h)}});
    if (conf_merge(CONF_HERE, node, fields) != 0) {
        return -1;
    }
    // Set after the merge succeeded and before the commit, so the in-memory copy holds the new
    // value whatever conf_commit returns.
    g_base_position = p;
    return conf_commit(CONF_HERE);
}

// The pointer stays valid for the life of the process; its contents change on each successful get
// or set.
const conf_base_position *conf_base_position_mem()
{
    return &g_base_position;
}

// --- masks, differential format, torD ------------------------------------------------------

int conf_get_angle_mask(int32_t *mask)
{
    CONF_NEED(mask != nullptr, "mask");
    json_int_t v = 0;
    if (conf_read_int(CONF_HERE, nullptr, CONF_KEY(GNSS "AngleMask"), &v) != 0) {
        return -1;
    }
    *mask = static_cast<int32_t>(v);
    return 0;
}

int conf_set_angle_mask(int32_t mask)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "AngleMask"), json_integer(mask));
}

int conf_get_pdop_mask(int32_t *mask)
{
    CONF_NEED(mask != nullptr, "mask");
    json_int_t v = 0;
    if (conf_read_int(CONF_HERE, nullptr, CONF_KEY(GNSS "PDOP"), &v) != 0) {
        return -1;
    }
    *mask = static_cast<int32_t>(v);
    return 0;
}

int conf_set_pdop_mask(int32_t mask)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "PDOP"), json_integer(mask));
}

// Any text outside the table reads as code 1.
int conf_get_difference_data_id(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    char text[32];
    if (conf_read_text(CONF_HERE, nullptr, CONF_KEY(GNSS "DifferenceData"), text, sizeof(text)) != 0) {
        return -1;
    }
    int c = 0;
    // The return value of the lookup is not checked; the comment above states what an unknown text
    // yields.
    conf_enum_code(conf_enum_difference_data, text, &c);
    *code = static_cast<uint32_t>(c);
    return 0;
}

int conf_set_difference_data_id(uint32_t code)
{
    // A code with no name in the table is refused before anything is stored.
    const char *name = conf_enum_name(conf_enum_difference_data, static_cast<int>(code));
    if (name == nullptr) {
        CONF_ERR("DiffDataId( %d ) is invalid\n", static_cast<int>(code));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "DifferenceData"), json_string(name));
}

int conf_get_tord(double *tord)
{
    CONF_NEED(tord != nullptr, "tord");
    return conf_read_real(CONF_HERE, nullptr, CONF_KEY(GNSS "torD"), tord);
}

int conf_set_tord(double tord)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "torD"), json_real(tord));
}

// --- satellites and signals ------------------------------------------------------------------

// All seven are preset to -1; a missing SBAS or GPSL2C reads 0, a missing E5AB 4.
int conf_get_satellite_able(int32_t able[CONF_SATELLITE_ITEMS])
{
    CONF_NEED(able != nullptr, "able");
    // If the item at index i fails to read, items before i keep their read values and items from i
    // on stay -1.
    for (uint32_t i = 0; i < CONF_SATELLITE_ITEMS; ++i) {
        able[i] = -1;
    }
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "Satellite"));
    if (node == nullptr) {
        return -1;
    }
    for (uint32_t i = 0; i < CONF_SATELLITE_ITEMS; ++i) {
        // Each item is addressed by its own full path, e.g. "ModuleList.gnss.Satellite." followed
        // by the key, so an error names the exact key.
        std::string path = std::string(GNSS "Satellite.") + conf_satellite_keys[i];
        json_int_t v = 0;
        if (conf_read_int(CONF_HERE, node, path.c_str(), &v) != 0) {
            return -1;
        }
        able[i] = static_cast<int32_t>(v);
    }
    return 0;
}

int conf_set_satellite_able(const int32_t able[CONF_SATELLITE_ITEMS])
{
    CONF_NEED(able != nullptr, "able");
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "Satellite"));
    if (node == nullptr) {
        return -1;
    }
    // Every item is written on each set; the array is read without bounds checks, so it must hold
    // all CONF_SATELLITE_ITEMS values.
    json_t *fields = json_object();
    for (uint32_t i = 0; i < CONF_SATELLITE_ITEMS; ++i) {
        json_object_set_new(fields, conf_satellite_keys[i], json_integer(able[i]));
    }
    if (conf_merge(CONF_HERE, node, fields) != 0) {
        return -1;
    }
    return conf_commit(CONF_HERE);
}

// Signal k of a system is bit k-1 of its mask. Creates the default node.
int conf_get_signal_tracking_status(uint8_t flags[CONF_SIGNAL_TRACK_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "SignalTrack"));
    if (node == nullptr) {
        return -1;
    }
    // Worked example: a GPS mask of 5 (binary 101) gives flags[0]=1, flags[1]=0, flags[2]=1 and
    // flags[3]=0. Bits at or above the group's count are ignored.
    for (const track_group &g : kTrackGroups) {
        json_int_t mask = 0;
        std::string path = std::string(GNSS "SignalTrack.") + g.key;
        if (conf_read_int(CONF_HERE, node, path.c_str(), &mask) != 0) {
            return -1;
        }
        for (uint32_t k = 0; k < g.count; ++k) {
            flags[g.first + k] = (mask >> k) & 1 ? 1 : 0;
        }
    }
    return 0;
}

int conf_set_signal_tracking_status(const uint8_t flags[CONF_SIGNAL_TRACK_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "SignalTrack"));
    if (node == nullptr) {
        return -1;
    }
    json_t *fields = json_object();
    // Each group's mask starts at 0, and any nonzero flag sets its bit. For example, flags[4]=1
    // and flags[5]=2 give SBAS a mask of 3.
    for (const track_group &g : kTrackGroups) {
        json_int_t mask = 0;
        for (uint32_t k = 0; k < g.count; ++k) {
            if (flags[g.first + k] != 0) {
                mask |= json_int_t{1} << k;
            }
        }
        json_object_set_new(fields, g.key, json_integer(mask));
    }
    if (conf_merge(CONF_HERE, node, fields) != 0) {
        return -1;
    }
    return conf_commit(CONF_HERE);
}

// --- recent and last positions ---------------------------------------------------------------

// Appends while the list has fewer than 20 entries; a full list is left as it is.
int conf_add_recent_position(double b, double l, double h)
{
    json_t *gnss = gnss_node(CONF_HERE);
    if (gnss == nullptr) {
        return -1;
    }
    // A missing list (nullptr) is allowed and created below; a present value of another type is an
    // error.
    json_t *list = json_object_get(gnss, "RecentBasePosition");
    if (list != nullptr && !json_is_array(list)) {
        CONF_ERR("RecentBasePosition is not an array\n");
        return -1;
    }
    // json_array_size is 0 for nullptr, so a missing list passes this check. A full list returns
    // before the entry is built, so nothing is allocated.
    if (json_array_size(list) >= CONF_RECENT_POSITION_MAX) {
        return 0;
    }
    json_t *entry = triple(b, l, h);
    // The list is created only once an entry is ready to go in, so a failed add never leaves an
    // empty list behind.
    if (list == nullptr) {
        list = json_array();
        if (json_object_set_new(gnss, "RecentBasePosition", list) != 0) {
            // The entry is not in the tree yet, so its reference is dropped here to avoid leaking
            // it.
            json_decref(entry);
            CONF_ERR("create RecentBasePosition failure\n");
            return -1;
        }
    }
    if (json_array_append_new(list, entry) != 0) {
        CONF_ERR("update RecentBasePosition failure\n");
        return -1;
    }
    return conf_commit(CONF_HERE);
}

int conf_modify_recent_position_by_index(uint32_t index, double b, double l, double h)
{
    json_t *list = recent_list(CONF_HERE);
    if (list == nullptr) {
        return -1;
    }
    // Indexes are zero-based; an index equal to the size is refused, so this call never appends.
    if (index >= json_array_size(list)) {
        CONF_ERR("recent position index( %u ) out of range\n", index);
        return -1;
    }
    if (json_array_set_new(list, index, triple(b, l, h)) != 0) {
        CONF_ERR("update RecentBasePosition failure\n");
        return -1;
    }
    return conf_commit(CONF_HERE);
}

int conf_del_recent_position_by_index(uint32_t index)
{
    json_t *list = recent_list(CONF_HERE);
    if (list == nullptr) {
        return -1;
    }
    // The || short-circuits, so removal is tried only for an index in range. Later entries shift
    // down by one.
    if (index >= json_array_size(list) || json_array_remove(list, index) != 0) {
        CONF_ERR("recent position index( %u ) out of range\n", index);
        return -1;
    }
    return conf_commit(CONF_HERE);
}

// Replaces the list with at most the first 20 triples, skipping every triple
// with a value below -900 (an empty slot).
int conf_set_recent_position(const double *b, const double *l, const double *h, uint32_t count)
{
    // A count of 0 accepts null arrays and stores an empty list.
    CONF_NEED(count == 0 || (b != nullptr && l != nullptr && h != nullptr), "b, l or h");
    json_t *list = json_array();
    // The limit counts inputs, not stored entries. With count 25 and three empty slots among the
    // first 20, 17 triples are stored and inputs 21 to 25 are never looked at.
    for (uint32_t i = 0; i < count && i < CONF_RECENT_POSITION_MAX; ++i) {
        // The test is strict, so a value of exactly -900 is stored.
        if (b[i] < kEmptyPosition || l[i] < kEmptyPosition || h[i] < kEmptyPosition) {
            continue;
        }
        json_array_append_new(list, triple(b[i], l[i], h[i]));
    }
    // The new array replaces the whole RecentBasePosition value in one store.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "RecentBasePosition"), list);
}

int conf_get_recent_position(double *b, double *l, double *h, uint32_t *count)
{
    CONF_NEED(b != nullptr && l != nullptr && h != nullptr && count != nullptr, "b, l, h or count");
    json_t *list = recent_list(CONF_HERE);
    if (list == nullptr) {
        return -1;
    }
    uint32_t n = 0;
    size_t i;
    json_t *entry;
    // Output arrays must have room for 20 entries. Reading stops at the 20th entry or at the first
    // entry that is not a number triple.
    json_array_foreach(list, i, entry)
    {
        // A malformed entry ends the list without error. The call still returns 0, and count holds
        // only the entries before it.
        if (n >= CONF_RECENT_POSITION_MAX || read_triple(entry, &b[n], &l[n], &h[n]) != 0) {
            break;
        }
        ++n;
    }
    *count = n;
    return 0;
}

int conf_set_last_position(double b, double l, double h)
{
    // LastPosition is replaced as a whole by a fresh triple.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "LastPosition"), triple(b, l, h));
}

// Fails unless all three of b, l, h are numbers.
int conf_get_last_position(double *b, double *l, double *h)
{
    CONF_NEED(b != nullptr && l != nullptr && h != nullptr, "b, l or h");
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "LastPosition"));
    if (node == nullptr) {
        return -1;
    }
    double vb = 0;
    double vl = 0;
    double vh = 0;
    // Values are read into locals first, so on failure the caller's outputs stay untouched.
    if (read_triple(node, &vb, &vl, &vh) != 0) {
        CONF_ERR("LastPosition value not valid\n");
        return -1;
    }
    *b = vb;
    *l = vl;
    *h = vh;
    return 0;
}

// --- PPP, 1PPS, work mode --------------------------------------------------------------------

int conf_get_vtppp_range(int32_t *range)
{
    CONF_NEED(range != nullptr, "range");
    json_int_t v = 0;
    if (conf_read_int(CONF_HERE, nullptr, CONF_KEY(GNSS "vtppprange"), &v) != 0) {
        return -1;
    }
    *range = static_cast<int32_t>(v);
    return 0;
}

int conf_set_vtppp_range(int32_t range)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "vtppprange"), json_integer(range));
}

// Reads 1 unless stored false.
int conf_get_vtppp_enable(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return true_unless_false(CONF_HERE, "vtpppEnable", on);
}

int conf_set_vtppp_enable(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "vtpppEnable"), json_boolean(on != 0));
}

int conf_get_1pps_stat(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return true_unless_false(CONF_HERE, "1ppsEnable", on);
}

// Only the low byte of the value counts.
int conf_set_1pps_ctrl(uint32_t on)
{
    // For example, on = 256 has a low byte of 0, so false is stored.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "1ppsEnable"), json_boolean((on & 0xFF) != 0));
}

// Any work-mode text outside the table reads as 11 (OTHER).
int conf_get_new_work_mode(uint32_t *h_datalink, uint32_t *s_datalink, uint32_t *work_mode)
{
    CONF_NEED(h_datalink != nullptr && s_datalink != nullptr && work_mode != nullptr,
              "h_datalink, s_datalink or work_mode");
    json_t *node = conf_object(CONF_HERE, CONF_KEY(GNSS "NewWorkMode"));
    if (node == nullptr) {
        return -1;
    }
    char text[32];
    json_int_t h = 0;
    json_int_t s = 0;
    // All three reads must succeed before any output is set; the text buffer limits work_mode to
    // 31 characters.
    if (conf_read_text(CONF_HERE, node, CONF_KEY(GNSS "NewWorkMode.work_mode"), text, sizeof(text)) != 0 ||
        conf_read_int(CONF_HERE, node, CONF_KEY(GNSS "NewWorkMode.h_datalink"), &h) != 0 ||
        conf_read_int(CONF_HERE, node, CONF_KEY(GNSS "NewWorkMode.s_datalink"), &s) != 0) {
        return -1;
    }
    int code = 0;
    conf_enum_code(conf_enum_work_mode, text, &code);
    *work_mode = static_cast<uint32_t>(code);
    *h_datalink = static_cast<uint32_t>(h);
    *s_datalink = static_cast<uint32_t>(s);
    return 0;
}

// Replaces the node; a code outside the table is written as OTHER.
int conf_set_new_work_mode(uint32_t h_datalink, uint32_t s_datalink, uint32_t work_mode)
{
    // An unknown code is stored as the table's fallback name instead of failing, unlike the
    // base-mode and difference-data setters.
    const char *name = conf_enum_name(conf_enum_work_mode, static_cast<int>(work_mode));
    if (name == nullptr) {
        name = conf_enum_name(conf_enum_work_mode, conf_enum_work_mode.fallback);
    }
    json_t *obj = conf_fields({{"work_mode", json_string(name)},
                               {"h_datalink", json_integer(h_datalink)},
                               {"s_datalink", json_integer(s_datalink)}});
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GNSS "NewWorkMode"), obj);
}
