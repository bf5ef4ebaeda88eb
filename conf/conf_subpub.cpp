// Stored subscriptions and the subscription matrix.
#include "conf/conf_subpub.h"

#include <cstring>
#include <jansson.h>
#include <strings.h>

#include "conf/conf_file.h"
#include "conf/conf_lookup.h"
#include "conf/conf_schema.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"

namespace
{
// Frequency codes indexed directly by sub-module id and data type. Row 0 and column 0 are never
// written because pair_valid rejects 0, so the 37 x 66 array holds ids 1-36 and types 1-65. As a
// namespace-scope array it starts all zero.
uint32_t g_sub_frq[CONF_SUB_MOD_ID_MAX + 1][CONF_SUB_DAT_TYPE_MAX + 1];

bool pair_valid(uint32_t sub_mod_id, uint32_t dat_type)
{
    // Both ranges are inclusive: (1,1) and (36,65) pass, while (0,5), (37,1) and (1,66) fail, so
    // every pair that passes indexes inside the array.
    return sub_mod_id >= 1 && sub_mod_id <= CONF_SUB_MOD_ID_MAX && dat_type >= 1 && dat_type <= CONF_SUB_DAT_TYPE_MAX;
}

// Matrix write on behalf of the table: ids outside the matrix are stored only in the table.
void mirror(uint32_t sub_mod_id, uint32_t dat_type, uint32_t frq)
{
    // Pairs that fail are dropped without a log, unlike in conf_set_sub_frq, so table reads and
    // writes still succeed for ids the matrix cannot hold.
    if (pair_valid(sub_mod_id, dat_type)) {
        g_sub_frq[sub_mod_id][dat_type] = frq;
    }
}

uint32_t code_of(const conf_enum &e, const char *name)
{
    int code = 0;
    // The return of conf_enum_code is not checked; the result is whatever it leaves in code, which
    // starts at 0.
    conf_enum_code(e, name, &code);
    return static_cast<uint32_t>(code);
}

const char *name_of(const conf_enum &e, uint32_t code)
{
    // A code above INT_MAX would turn negative in the cast, so it gets nullptr without a lookup.
    return code <= 0x7FFFFFFFu ? conf_enum_name(e, static_cast<int>(code)) : nullptr;
}

json_t *sub_table()
{
    json_t *mng = CONF_MODULE_NODE(VT_MOD_ID_MNG);
    if (mng == nullptr) {
        return nullptr;
    }
    // A missing key gives nullptr, which json_is_array also rejects, so an absent table and a
    // mistyped one take the same error path.
    json_t *table = json_object_get(mng, "SubPubTable");
    if (!json_is_array(table)) {
        VT_LOG(VT_LOG_ERROR, "Can't find SubPubTable node in  mng node !!!\n");
        return nullptr;
    }
    return table;
}

// The four members of an element; false when one is missing or mistyped.
struct sub_elem {
    const char *mod;
    json_int_t sub_mod_id;
    const char *dat_type;
    const char *frq;
};

bool unpack(json_t *elem, sub_elem *out)
{
    json_t *mod = json_object_get(elem, "Mod");
    json_t *sub = json_object_get(elem, "SubModId");
    json_t *dat = json_object_get(elem, "DatType");
    json_t *frq = json_object_get(elem, "Frequence");
    // A null elem, such as json_array_get gives for an index past the end, makes every lookup
    // null, so it fails here.
    if (!json_is_string(mod) || !json_is_integer(sub) || !json_is_string(dat) || !json_is_string(frq)) {
        return false;
    }
    *out = {json_string_value(mod), json_integer_value(sub), json_string_value(dat), json_string_value(frq)};
    return true;
}

// The first complete element with these names (any case) and id, or nullptr.
json_t *find(json_t *table, const char *mod, uint32_t sub_mod_id, const char *dat_type)
{
    size_t i = 0;
    json_t *elem = nullptr;
    json_array_foreach(table, i, elem)
    {
        sub_elem e{};
        // Elements that fail unpack are skipped rather than ending the search. When two elements
        // match, only the first is seen by both the getter and the setter.
        if (unpack(elem, &e) && strcasecmp(e.mod, mod) == 0 && strcasecmp(e.dat_type, dat_type) == 0 &&
            e.sub_mod_id == static_cast<json_int_t>(sub_mod_id)) {
            return elem;
        }
    }
    return nullptr;
}

// Names of a subscription's module and data type; false (logged) when a code has none.
bool names_of(uint32_t mod_id, uint32_t dat_type, const char **mod, const char **dat)
{
    *mod = conf_sub_mod_name(mod_id);
    *dat = conf_dat_type_name(dat_type);
    // Either code lacking a name ends the call before the table is searched.
    if (*mod == nullptr || *dat == nullptr) {
        VT_LOG(VT_LOG_ERROR, "mod( %u ) or dat_type( %u ) not valid\n", mod_id, dat_type);
        return false;
    }
    return true;
}
} // namespace

uint32_t conf_sub_mod_code(const char *name)
{
    return code_of(conf_enum_sub_module, name);
}

const char *conf_sub_mod_name(uint32_t code)
{
    return name_of(conf_enum_sub_module, code);
}

uint32_t conf_dat_type_code(const char *name)
{
    return code_of(conf_enum_data_type, name);
}

const char *conf_dat_type_name(uint32_t code)
{
    return name_of(conf_enum_data_type, code);
}

uint32_t conf_frq_code(const char *name)
{
    return code_of(conf_enum_frequency, name);
}

const char *conf_frq_name(uint32_t code)
{
    // The range check keeps 0 and the unknown code 22 from getting a name, so conf_set_sub_info
    // can never store them.
    return code >= CONF_FRQ_OFF && code <= CONF_FRQ_MAX ? name_of(conf_enum_frequency, code) : nullptr;
}

int conf_set_sub_frq(uint32_t sub_mod_id, uint32_t dat_type, uint32_t frq)
{
    if (!pair_valid(sub_mod_id, dat_type)) {
        VT_LOG(VT_LOG_ERROR, "sub_mod_id( %u ) dat_type( %u ) out of range\n", sub_mod_id, dat_type);
        return -1;
    }
    g_sub_frq[sub_mod_id][dat_type] = frq;
    return 0;
}

uint32_t conf_get_sub_frq(uint32_t sub_mod_id, uint32_t dat_type)
{
    // Out-of-range pairs read as CONF_FRQ_OFF (1), while in-range pairs that were never set read
    // 0, the starting value that conf_reset_sub_frq also restores.
    return pair_valid(sub_mod_id, dat_type) ? g_sub_frq[sub_mod_id][dat_type] : CONF_FRQ_OFF;
}

void conf_reset_sub_frq()
{
    std::memset(g_sub_frq, 0, sizeof(g_sub_frq));
}

int conf_set_sub_info_table_size(uint32_t *count)
{
    if (count == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: count is null\n");
        return -1;
    }
    json_t *table = sub_table();
    if (table == nullptr) {
        return -1;
    }
    *count = static_cast<uint32_t>(json_array_size(table));
    return 0;
}

int conf_get_sub_info_buy_index(uint32_t index, uint32_t *mod_id, uint32_t *sub_mod_id, uint32_t *dat_type,
                                uint32_t *frq)
{
    if (mod_id == nullptr || sub_mod_id == nullptr || dat_type == nullptr || frq == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: mod_id, sub_mod_id, dat_type, frq is null\n");
        return -1;
    }
    json_t *table = sub_table();
    if (table == nullptr) {
        return -1;
    }
    sub_elem e{};
    // json_array_get gives nullptr for an index at or past the table length, and unpack rejects
    // it, so a bad index fails here with this log.
    if (!unpack(json_array_get(table, index), &e)) {
        VT_LOG(VT_LOG_ERROR, "json_unpack() SubPubTable[ %u ] failure\n", index);
        return -1;
    }
    *mod_id = conf_sub_mod_code(e.mod);
    *sub_mod_id = static_cast<uint32_t>(e.sub_mod_id);
    *dat_type = conf_dat_type_code(e.dat_type);
    *frq = conf_frq_code(e.frq);
    // Only the element actually read reaches the matrix; a stored SubModId of -1 converts to
    // 4294967295, and mirror skips it.
    mirror(*sub_mod_id, *dat_type, *frq);
    return 0;
}

int conf_get_sub_info(uint32_t mod_id, uint32_t sub_mod_id, uint32_t dat_type, uint32_t *frq)
{
    const char *mod = nullptr;
    const char *dat = nullptr;
    // frq is checked before names_of, so a null frq returns -1 without a log.
    if (frq == nullptr || !names_of(mod_id, dat_type, &mod, &dat)) {
        return -1;
    }
    json_t *table = sub_table();
    if (table == nullptr) {
        return -1;
    }
    // A match found here has passed unpack, so its Frequence read below is known to be a string.
    json_t *elem = find(table, mod, sub_mod_id, dat);
    if (elem == nullptr) {
        return -1;
    }
    *frq = conf_frq_code(json_string_value(json_object_get(elem, "Frequence")));
    mirror(sub_mod_id, dat_type, *frq);
    return 0;
}

int conf_set_sub_info(uint32_t mod_id, uint32_t sub_mod_id, uint32_t dat_type, uint32_t frq)
{
    const char *mod = nullptr;
    const char *dat = nullptr;
    if (!names_of(mod_id, dat_type, &mod, &dat)) {
        return -1;
    }
    // Every input is validated before the table is touched, so a refused call leaves both the
    // table and the matrix unchanged.
    const char *frq_name = conf_frq_name(frq);
    if (frq_name == nullptr) {
        VT_LOG(VT_LOG_ERROR, "frq( %u ) not valid\n", frq);
        return -1;
    }
    json_t *table = sub_table();
    if (table == nullptr) {
        return -1;
    }
    json_t *elem = find(table, mod, sub_mod_id, dat);
    int rc = 0;
    if (elem != nullptr) {
        // json_object_set_new takes the new string's reference and replaces only Frequence; Mod,
        // SubModId and DatType keep their stored spelling and case.
        rc = json_object_set_new(elem, "Frequence", json_string(frq_name));
    } else {
        // A new element stores the names from names_of rather than the caller's codes.
        json_t *added = json_pack("{s:s, s:I, s:s, s:s}", "Mod", mod, "SubModId", static_cast<json_int_t>(sub_mod_id),
                                  "DatType", dat, "Frequence", frq_name);
        // A failed json_pack yields -1 without appending; on success json_array_append_new takes
        // the element's reference.
        rc = added != nullptr ? json_array_append_new(table, added) : -1;
    }
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "update SubPubTable failure\n");
        return -1;
    }
    // The matrix is updated only after the table change has succeeded.
    mirror(sub_mod_id, dat_type, frq);
    // When marking dirty fails the call returns -1, yet the table and the matrix already hold the
    // new frequency.
    if (conf_mark_dirty() != 0) {
        VT_LOG(VT_LOG_ERROR, "save configure failure\n");
        return -1;
    }
    return 0;
}
