// Schema of the configuration document: every key the manager reads or
// writes, its JSON type, the string <-> code tables of its enumerations and
// the defaults the store supplies. The accessors and the start-up take names,
// codes and defaults from here and nowhere else.
#pragma once
#include <cstddef>
#include <jansson.h>

enum conf_type : unsigned char {
    CONF_OBJECT,
    CONF_ARRAY,
    CONF_STRING,
    CONF_INTEGER,
    CONF_REAL,
    CONF_BOOLEAN,
};

// What a getter does when the key (or node) is missing.
enum conf_default_kind : unsigned char {
    CONF_DEF_NONE,    // no default: the accessor fails (or the key is required)
    CONF_DEF_READ,    // the default is returned; the tree is left as it is
    CONF_DEF_CREATED, // the default is put into the tree and the store marked dirty
};

// How a stored string is compared with the names of an enumeration.
enum conf_match : unsigned char {
    CONF_MATCH_EXACT,
    CONF_MATCH_PREFIX, // the stored text begins with the name ("low", "high", "backlist_mode" ...)
    CONF_MATCH_NOCASE, // equal ignoring case (subscription table names)
};

enum : int { CONF_NO_FALLBACK = -1 };

struct conf_enum_row {
    int code;
    const char *name;
};

// A string-valued setting. Rows are searched in order; the first row of a
// code is the name written for it, later rows of the same code are accepted
// spellings when reading ("default" for the debug log level).
struct conf_enum {
    const char *key;
    const conf_enum_row *rows;
    unsigned count;
    conf_match match;
    int fallback; // code a getter leaves for an unrecognised string, or CONF_NO_FALLBACK
};

// Code of a stored name: 0, or -1 (with *code = fallback when there is one).
int conf_enum_code(const conf_enum &e, const char *name, int *code);
// Name written for a code, or nullptr when the code is outside the table.
const char *conf_enum_name(const conf_enum &e, int code);

// An integer-valued setting passed as a code (Radio.AirBaud).
struct conf_int_enum_row {
    int code;
    json_int_t value;
};
struct conf_int_enum {
    const char *key;
    const conf_int_enum_row *rows;
    unsigned count;
};
int conf_int_enum_code(const conf_int_enum &e, json_int_t value, int *code);
int conf_int_enum_value(const conf_int_enum &e, int code, json_int_t *value);

// --- enumerations ------------------------------------------------------------
extern const conf_enum conf_enum_log_level;          // LogLevel: debug 4 .. error 7, "default" reads 4
extern const conf_enum conf_enum_language;           // Language: zh-cn 1 .. fr-fr 7
extern const conf_enum conf_enum_lcd_time;           // ui.Lcd_time: 5s 1 .. permanent 5
extern const conf_enum conf_enum_csd_base_mode;      // GPRSAccount.csdBaseMode: rover 0, base 1
extern const conf_enum conf_enum_band_mode;          // GPRSAccount.BandMode: 2g_only 1 .. 2g_3g_4g_auto 5
extern const conf_enum conf_enum_radio_power;        // Radio.Power: OP1 1, OP2 2, OP5 3, "1" 4, "2" 5
extern const conf_int_enum conf_enum_radio_air_baud; // Radio.AirBaud: 4800 1, 9600 2, 19200 3
extern const conf_enum conf_enum_radio_stepper;      // Radio.Stepper: configbal 1, 12p5 2, 25 3
extern const conf_enum conf_enum_radio_protocol;     // Radio.Protocol: velta 1 .. south 9
extern const conf_enum conf_enum_radio_sensitivity;  // Radio.Sensitivity: low 1, mid 2, high 3
extern const conf_enum conf_enum_wifi_mode;          // Wifi.Mode: ap 1, client 2
extern const conf_enum conf_enum_wifi_password_type; // Wifi.ApParam.password_type: wap 1, wap2 2
extern const conf_enum conf_enum_firewall_level;     // Firewall.AntiAttack.firewall_level: low 0, high 1
extern const conf_enum conf_enum_filter_mode;        // MacFilter/PortFilter.mode: disable 0 .. whitelist_mode 2
extern const conf_enum conf_enum_fw_protocol;        // PortFilter protocal: tcp 0, udp 1, all 2
extern const conf_enum conf_enum_link_mode;          // dsm.LinkMode: radio 1 .. external 4
extern const conf_enum conf_enum_rtk_server_type;    // RTK.Type[].ServerType: cors-server 1 .. udp 6
extern const conf_enum conf_enum_link_server_type;   // Link[].ServerType: the RTK six, ntrip-server 7, ntrip2-server 8
extern const conf_enum conf_enum_net_server_type;    // NetServer[].ServerType: ntrip 1, tcp 2
extern const conf_enum conf_enum_base_mode;          // gnss.BasePosition.BaseMode: none 1, auto 2, manual 3
extern const conf_enum conf_enum_difference_data;    // gnss.DifferenceData: "" 1 .. novatelx 10
extern const conf_enum conf_enum_ant_method;         // AntennaInfo.ant_method: bottom 1 .. slant_height 3
extern const conf_enum conf_enum_work_mode;          // NewWorkMode.work_mode: ROVER_CORS 1 .. OTHER 11
extern const conf_enum conf_enum_access_type;        // mng.AccessType: usb_net 1, storage 2
extern const conf_enum conf_enum_frequency;          // frequency names frq_off 1 .. frq_60m 21 (any case)
extern const conf_enum conf_enum_data_type;          // subscription data types 1 .. 64 (any case)
extern const conf_enum conf_enum_sub_module;         // subscription module names mng 0 .. cgi 6 (any case)

// --- ordered key groups --------------------------------------------------------
// Keys passed as a row of flags or values, in the order the system passes them.
extern const char *const conf_userlog_keys[13];
extern const char *const conf_mail_alert_ex_keys[4];
extern const char *const conf_ethernet_keys[4];
extern const char *const conf_firewall_service_keys[5];
extern const char *const conf_satellite_keys[7];      // GPS GLONASS BEIDOU SBAS GALILEO GPSL2C E5AB
extern const int conf_satellite_read_defaults[7];     // -1 -1 -1 0 -1 0 4
extern const char *const conf_signal_track_keys[6];   // GPS GLONASS BDS SBAS GALILEO QZSS
extern const int conf_signal_track_defaults[6];       // 15 13 3 0 9 15
extern const char *const conf_snr_keys[3];            // L1 L2 L5
extern const char *const conf_satellite_type_keys[5]; // GPS SBAS GLONASS BDS GALLIEO

struct conf_field {
    const char *name;
    conf_type type;
};
// ModuleList.file: a record stream in the order the manager writes its keys,
// and an FTP push server.
extern const conf_field conf_record_stream_fields[30];
extern const conf_field conf_ftp_server_fields[8];

// --- keys ------------------------------------------------------------------------
// One row per key. `path` is dotted from the document root; "[]" stands for
// every element of an array ("ModuleList.dsm.Com[].BaudRate").
struct conf_key {
    const char *path;
    conf_type type;
    conf_default_kind def;
    const char *def_json;    // the default in stored form, as JSON text
    json_t *(*build)();      // or a builder for a default node (new reference)
    const conf_enum *values; // the accepted strings, when the key is an enumeration
};

extern const conf_key conf_schema_keys[];
extern const size_t conf_schema_key_count;

// The row of a path, or nullptr.
const conf_key *conf_schema_find(const char *path);
// A new reference to the default of a row, or nullptr when it has none.
json_t *conf_schema_default(const conf_key &k);

// The node at a dotted object path below `node` ("ModuleList.misc.Radio"),
// borrowed, or nullptr. Arrays are not walked.
json_t *conf_node_at(json_t *node, const char *path);

// --- default nodes --------------------------------------------------------------
json_t *conf_default_userlog();
json_t *conf_default_mail_alert_ex();
json_t *conf_default_firewall();
json_t *conf_default_buzzer_control();
json_t *conf_default_rtk();
json_t *conf_default_cloud();
json_t *conf_default_cloud_service();
json_t *conf_default_atmospherium();
json_t *conf_default_atmos_domestic();
json_t *conf_default_vt_proto_response();
json_t *conf_default_signal_track();

// --- factory values ---------------------------------------------------------------
// Deployment values and secrets are not built into the program: they are read
// from the factory configuration (the default file beside the configuration).
// A deep copy of the factory node at a dotted path, or nullptr.
json_t *conf_factory_node(const char *path);
// The factory string at a path copied into buf; -1 (buf = "") when missing.
int conf_factory_string(const char *path, char *buf, size_t len);
