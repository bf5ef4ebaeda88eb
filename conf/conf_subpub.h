// Stored subscriptions (ModuleList.mng.SubPubTable), the names they use and the
// in-memory matrix of frequency codes by (sub-module id, data type).
//
// An element is {"Mod", "SubModId", "DatType", "Frequence"}; it is identified
// by Mod, SubModId and DatType, the names compared without case.
#pragma once
#include <cstdint>

enum : uint32_t {
    CONF_SUB_MOD_ID_MAX = 36,   // sub-module ids 1-36 in the matrix
    CONF_SUB_DAT_TYPE_MAX = 65, // data types 1-65 in the matrix
    CONF_SUB_MOD_UNKNOWN = 7,   // code of a module name outside the table
    CONF_DAT_TYPE_UNKNOWN = 66, // code of a data type name outside the table
    CONF_FRQ_OFF = 1,
    CONF_FRQ_MAX = 21,
    CONF_FRQ_UNKNOWN = 22, // code of a frequency name outside the table; never stored
};

// Name <-> code, names compared without case. Unknown names give the
// *_UNKNOWN codes; codes without a name give nullptr.
uint32_t conf_sub_mod_code(const char *name); // "mng" 0 .. "cgi" 6
const char *conf_sub_mod_name(uint32_t code);
uint32_t conf_dat_type_code(const char *name); // "auto_diff" 1 .. "posvcv" 64
const char *conf_dat_type_name(uint32_t code);
uint32_t conf_frq_code(const char *name); // "frq_off" 1 .. "frq_60m" 21
const char *conf_frq_name(uint32_t code);

// Length of SubPubTable (a getter, despite its name).
int conf_set_sub_info_table_size(uint32_t *count);
// Element `index` as codes; its frequency also goes into the matrix.
int conf_get_sub_info_buy_index(uint32_t index, uint32_t *mod_id, uint32_t *sub_mod_id, uint32_t *dat_type,
                                uint32_t *frq);
// Frequency of a stored subscription (also put into the matrix); -1 when none
// is stored.
int conf_get_sub_info(uint32_t mod_id, uint32_t sub_mod_id, uint32_t dat_type, uint32_t *frq);
// Replaces the frequency of the matching element or appends a new one, and
// updates the matrix. The frequency must be 1-21.
int conf_set_sub_info(uint32_t mod_id, uint32_t sub_mod_id, uint32_t dat_type, uint32_t frq);

// The matrix: a pair outside 1-36 x 1-65 reads 1 ("frq_off") and is not written.
int conf_set_sub_frq(uint32_t sub_mod_id, uint32_t dat_type, uint32_t frq);
uint32_t conf_get_sub_frq(uint32_t sub_mod_id, uint32_t dat_type);
// Clears the matrix (every pair back to 0).
void conf_reset_sub_frq();
