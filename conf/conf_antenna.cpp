// Antenna settings and the phase-centre height.
#include "conf/conf_antenna.h"
#include "conf/conf_access.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <jansson.h>

#include "conf/conf_file.h"
#include "conf/conf_lookup.h"
#include "conf/conf_schema.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"
#include "sys/sys_hw_desc.h"
#include "sys/sys_hw_file.h"

namespace
{
// Antenna radius used to turn a slant height into a vertical one: vertical = sqrt(slant² −
// 0.124²), so a slant of 0.200 m gives about 0.157 m.
constexpr float kAntennaRadius = 0.124f; // metres, for slant heights
constexpr size_t kTextSize = 64;

// Built-in bottom-to-phase-centre offsets of platform 2 by machine type.
struct machine_offset {
    uint32_t machine;
    double offset;
    const char *antenna; // default antenna name
};
// Searched in order and the first matching machine wins; machines 9, 10, 11 and 14 share the same
// offset and default name.
const machine_offset kMachineOffsets[] = {
    {8, 0.074567, "KRN-A8"},   {9, 0.1010154, "KRN-A9"},  {10, 0.1010154, "KRN-A9"},
    {11, 0.1010154, "KRN-A9"}, {14, 0.1010154, "KRN-A9"},
};
// Used for every machine type not listed, including 0 (no digits in the hardware code) and 1
// (hardware file unreadable).
const machine_offset kOtherMachine = {0, 0.1194, "KRN-A1"};

// Never fails: returns a reference to a static row, falling back to kOtherMachine.
const machine_offset &machine_row(uint32_t machine)
{
    for (const machine_offset &r : kMachineOffsets) {
        if (r.machine == machine) {
            return r;
        }
    }
    return kOtherMachine;
}

// A stored real as a float (out-of-range values become infinite).
float to_float(double d)
{
    // Converting a finite double beyond the float range is undefined in C++, so such values are
    // mapped to ±infinity first; 1e40 becomes HUGE_VALF, while NaN and infinities pass straight
    // through the cast.
    if (std::isfinite(d) && std::fabs(d) > FLT_MAX) {
        return d > 0 ? HUGE_VALF : -HUGE_VALF;
    }
    return static_cast<float>(d);
}

// A height for a log line in whole metres.
int whole(float h)
{
    // Non-finite or very large heights log as 0 because casting them to int would be undefined;
    // 1.83 logs as 1.
    return std::isfinite(h) && std::fabs(h) < 1e9f ? static_cast<int>(h) : 0;
}

bool text_set(const char *s)
{
    // An empty text and the literal "NULL" both count as unset, so the getter substitutes a
    // default for either.
    return s != nullptr && s[0] != '\0' && std::strcmp(s, "NULL") != 0;
}

json_t *antenna_node()
{
    return CONF_SECTION_NODE(VT_MOD_ID_GNSS, "AntennaInfo");
}

// True when the stored settings already hold these values.
bool stored_as(uint32_t type_index, const char *name, const char *num, const char *factory)
{
    // Any missing or non-string key counts as different, so the caller rewrites the settings.
    // Method and height are not compared.
    json_t *ant = antenna_node();
    json_t *type = json_object_get(ant, "ant_type_index");
    if (!json_is_integer(type) || json_integer_value(type) != static_cast<json_int_t>(type_index)) {
        return false;
    }
    const char *keys[] = {"ant_name", "ant_num", "ant_factory"};
    const char *values[] = {name, num, factory};
    for (size_t i = 0; i < 3; ++i) {
        const char *s = json_string_value(json_object_get(ant, keys[i]));
        if (s == nullptr || std::strcmp(s, values[i]) != 0) {
            return false;
        }
    }
    return true;
}
} // namespace

uint32_t mng_machine_type()
{
    uint8_t block[HW_FILE_SIZE];
    if (sys_read_hw_file(block) != 0) {
        return 1;
    }
    const char *code = reinterpret_cast<const char *>(block + HW_FILE_CODE_OFF);
    uint32_t v = 0;
    // Only characters 6 and 7 of the code are read, and parsing stops at the first non-digit: "12"
    // gives 12, "1x" gives 1, and two non-digits give 0.
    for (size_t i = 6; i < 8 && code[i] >= '0' && code[i] <= '9'; ++i) {
        v = v * 10 + static_cast<uint32_t>(code[i] - '0');
    }
    return v;
}

int conf_get_antenna_info(uint32_t *type_index, uint32_t *method, float *height, char *name, char *num, char *factory,
                          size_t text_len)
{
    if (type_index == nullptr || method == nullptr || height == nullptr || name == nullptr || num == nullptr ||
        factory == nullptr || text_len == 0) {
        VT_LOG(VT_LOG_ERROR, "pAntType( %p ) pAntMethod( %p ) pAntHeight( %p ) \n", static_cast<void *>(type_index),
               static_cast<void *>(method), static_cast<void *>(height));
        return -1;
    }
    json_t *ant = antenna_node();
    if (ant == nullptr) {
        return -1;
    }
    // When ant_type_index is absent or not an integer, the value is taken from ant_type instead.
    json_t *type = json_object_get(ant, "ant_type_index");
    if (!json_is_integer(type)) {
        type = json_object_get(ant, "ant_type");
    }
    if (!json_is_integer(type)) {
        VT_LOG(VT_LOG_ERROR, "Can't find ant_type_index in configuration file!!!\n");
        return -1;
    }
    json_t *m = json_object_get(ant, "ant_method");
    if (!json_is_string(m)) {
        VT_LOG(VT_LOG_ERROR, "Can't find ant_method in configuration file!!!\n");
        return -1;
    }
    json_t *h = json_object_get(ant, "ant_height");
    // jansson keeps integers and reals apart, so a height stored as an integer such as 2 fails
    // this check.
    if (!json_is_real(h)) {
        VT_LOG(VT_LOG_ERROR, "Can't find ant_height in configuration file!!!\n");
        return -1;
    }
    *type_index = static_cast<uint32_t>(json_integer_value(type));
    int code = 0;
    // An unrecognised method text is logged and reported as code 0 rather than failing the call.
    if (conf_enum_code(conf_enum_ant_method, json_string_value(m), &code) != 0) {
        VT_LOG(VT_LOG_ERROR, "ant_method( %s ) not recognize\n", json_string_value(m));
        code = 0;
    }
    *method = static_cast<uint32_t>(code);
    *height = to_float(json_real_value(h));

    const char *s = json_string_value(json_object_get(ant, "ant_name"));
    if (text_set(s)) {
        conf_copy_text(name, text_len, s);
    } else {
        // On any platform other than 2 an unset name becomes the empty string.
        conf_copy_text(name, text_len, hw_desc_get_platform() == 2 ? machine_row(mng_machine_type()).antenna : "");
    }
    s = json_string_value(json_object_get(ant, "ant_num"));
    if (text_set(s)) {
        conf_copy_text(num, text_len, s);
    } else {
        uint8_t block[HW_FILE_SIZE];
        char serial[HW_FILE_SERIAL_LEN + 1];
        // The hardware file's serial number becomes the antenna number when none is stored.
        sys_read_hw_file(block);
        sys_hw_file_serial(block, serial);
        conf_copy_text(num, text_len, serial);
    }
    s = json_string_value(json_object_get(ant, "ant_factory"));
    conf_copy_text(factory, text_len, text_set(s) ? s : CONF_ANT_DEFAULT_FACTORY);
    return 0;
}

int conf_set_antenna_info(uint32_t type_index, uint32_t method, float height, const char *name, const char *num,
                          const char *factory)
{
    if (name == nullptr || num == nullptr || factory == nullptr) {
        VT_LOG(VT_LOG_ERROR, "invalid argu\n");
        return -1;
    }
    // The method must have a name in conf_enum_ant_method, which rejects codes outside 1-3 before
    // anything is built.
    const char *method_name = conf_enum_name(conf_enum_ant_method, static_cast<int>(method));
    if (method_name == nullptr) {
        VT_LOG(VT_LOG_ERROR, "AntMethod( %d ) is invalid\n", static_cast<int>(method));
        return -1;
    }
    json_t *ant = antenna_node();
    if (ant == nullptr) {
        return -1;
    }
    // Every value is built before the node changes, so a refused text leaves it whole.
    const char *keys[] = {"ant_type_index", "ant_method", "ant_height", "ant_name", "ant_num", "ant_factory"};
    json_t *values[] = {json_integer(type_index), json_string(method_name), json_real(height),
                        json_string(name),        json_string(num),         json_string(factory)};
    bool ok = true;
    // If any value could not be created, all of them are released; json_decref ignores null.
    for (json_t *v : values) {
        ok = ok && v != nullptr;
    }
    if (!ok) {
        for (json_t *v : values) {
            json_decref(v);
        }
        VT_LOG(VT_LOG_ERROR, "update antenna info failure\n");
        return -1;
    }
    for (size_t i = 0; i < 6; ++i) {
        // json_object_set_new takes over each value even when it fails, so nothing is released
        // here. A failed key does not stop the loop, so the remaining keys are still set and the
        // call returns -1.
        if (json_object_set_new(ant, keys[i], values[i]) != 0) {
            VT_LOG(VT_LOG_ERROR, "update %s failure\n", keys[i]);
            ok = false;
        }
    }
    // The store is marked dirty even when a key failed, so keys that were set are still written
    // out.
    if (conf_mark_dirty() != 0) {
        VT_LOG(VT_LOG_ERROR, "save configure failure\n");
        return -1;
    }
    return ok ? 0 : -1;
}

int mng_get_phase_high(double *phase_high)
{
    uint32_t type_index = 0;
    uint32_t method = 0;
    float height = 0;
    char name[kTextSize];
    char num[kTextSize];
    char factory[kTextSize];
    if (phase_high == nullptr ||
        conf_get_antenna_info(&type_index, &method, &height, name, num, factory, kTextSize) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_get_antenna_info() failure\n");
        return MNG_PHASE_HIGH_FAILURE;
    }
    uint32_t platform = hw_desc_get_platform();
    uint32_t machine = mng_machine_type();
    double offset = 0;
    // On platform 1 the offset comes from the antenna table by manufacturer and name. It stays 0
    // when either is not listed, so a bottom height of 1.5 m with a listed offset of 0.08 m gives
    // 1.58 m.
    if (platform == 1) {
        FILE *fp = std::fopen(vt_path(CONF_ANTENNA_TABLE).c_str(), "re");
        if (fp == nullptr) {
            VT_LOG(VT_LOG_ERROR, "can not open %s!\n", CONF_ANTENNA_TABLE);
            return MNG_PHASE_HIGH_FAILURE;
        }
        mng_read_xml_from_file(fp, factory, name, &offset);
        std::fclose(fp);
        *phase_high = method == CONF_ANT_METHOD_BOTTOM ? static_cast<double>(height) + offset : height;
    } else if (platform == 2) {
        // On platform 2 the offset is built in per machine. Machine 8 with a bottom height of 1.5
        // m gives 1.574567 m.
        offset = machine_row(machine).offset;
        if (method == CONF_ANT_METHOD_BOTTOM) {
            *phase_high = static_cast<double>(height) + offset;
        } else if (method == CONF_ANT_METHOD_SLANT) {
            // A slant shorter than the radius is raised to it, so the square root never sees a
            // negative value and the vertical part becomes 0. On platforms other than 1 and 2,
            // *phase_high is left as passed in and offset stays 0.
            float slant = height < kAntennaRadius ? kAntennaRadius : height;
            float vertical = std::sqrt(slant * slant - kAntennaRadius * kAntennaRadius);
            *phase_high = static_cast<double>(vertical) + offset;
        } else {
            *phase_high = height;
        }
    }
    // Derived defaults become stored values; unchanged settings are not rewritten.
    if (!stored_as(type_index, name, num, factory) &&
        conf_set_antenna_info(type_index, method, height, name, num, factory) != 0) {
        VT_LOG(VT_LOG_ERROR, "conf_set_antenna_info( %d, %d, %d ) failure\n", static_cast<int>(type_index),
               static_cast<int>(method), whole(height));
    }
    // The logged delta_high is the offset that was added, or 0 for the phase-centre method on
    // platform 2.
    VT_LOG(VT_LOG_INFO, "product_type:%d,machine_type:%d,delta_high:%.4f,phase_high:%.4f\n", static_cast<int>(platform),
           static_cast<int>(machine), offset, *phase_high);
    return 0;
}
