// Antenna settings (ModuleList.gnss.AntennaInfo), the antenna table
// "/data/app/conf/AntennaInfo.xml" and the antenna phase-centre height.
//
// Antenna table layout: AntennaInfo > ipAntennaTypes > manufactureName
// name="<maker>" > type elements. An antenna is the first element, from the
// maker's first type on, whose first child is the text of its name; its
// offset (bottom to phase centre, metres) is the next ant_high0 element within
// the same type element. The search never leaves the maker.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#define CONF_ANTENNA_TABLE "/data/app/conf/AntennaInfo.xml"
#define CONF_ANT_DEFAULT_FACTORY "KRNNav"

enum : uint32_t {
    CONF_ANT_METHOD_BOTTOM = 1,
    CONF_ANT_METHOD_PHASE_CENTER = 2,
    CONF_ANT_METHOD_SLANT = 3,
    MNG_PHASE_HIGH_FAILURE = 255,
};

// Reads AntennaInfo; texts not set ("" or "NULL") get their defaults: the name
// by machine type on platform 2, the number from the hardware file's serial,
// the manufacturer "KRNNav". Each text buffer holds `text_len` bytes.
int conf_get_antenna_info(uint32_t *type_index, uint32_t *method, float *height, char *name, char *num, char *factory,
                          size_t text_len);
// Sets all six keys (method 1-3) and marks the store dirty.
int conf_set_antenna_info(uint32_t type_index, uint32_t method, float height, const char *name, const char *num,
                          const char *factory);

// Searches an open antenna table. 0 with *offset set when the antenna is
// found, 0 with *offset unchanged when the maker or the antenna is not listed,
// -1 when the table cannot be parsed or lacks AntennaInfo / ipAntennaTypes.
int mng_read_xml_from_file(FILE *fp, const char *manufacturer, const char *ant_name, double *offset);

// Phase-centre height from the antenna settings: 0, or 255 when the settings
// cannot be read or (platform 1) the antenna table cannot be opened. Derived
// defaults are stored back into the settings.
int mng_get_phase_high(double *phase_high);

// Machine type: hardware code characters 6-7 as a decimal number; 1 when the
// hardware file cannot be read.
uint32_t mng_machine_type();
