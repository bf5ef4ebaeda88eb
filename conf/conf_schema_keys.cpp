// Every key of the configuration document: where it lives, its JSON type,
// its enumeration and the default the store supplies.

#include "conf/conf_path_index.h"
#include "conf/conf_schema.h"

// Each macro expands to one conf_key initializer in field order: path, JSON type, default kind,
// default JSON text, builder function and enumeration address. K has kind CONF_DEF_NONE, so
// conf_schema_default returns nullptr for such a row.
#define K(path, type)                                                                                                  \
    {                                                                                                                  \
        path, type, CONF_DEF_NONE, nullptr, nullptr, nullptr                                                           \
    }
// The default is JSON text parsed by conf_schema_default on each request. Strings must carry their
// own quotes: "\"----\"" yields the string ----, while "9600" yields an integer and "true" a
// boolean.
#define K_READ(path, type, json)                                                                                       \
    {                                                                                                                  \
        path, type, CONF_DEF_READ, json, nullptr, nullptr                                                              \
    }
// Like K_READ but with kind CONF_DEF_CREATED. conf_schema_default treats both kinds alike, so they
// differ only in the kind stored in the row.
#define K_MADE(path, type, json)                                                                                       \
    {                                                                                                                  \
        path, type, CONF_DEF_CREATED, json, nullptr, nullptr                                                           \
    }
// An object whose default comes from a builder function rather than text. The function runs on
// every conf_schema_default call, so each call returns a fresh tree. The kind is given by the
// caller.
#define K_NODE(path, kind, build)                                                                                      \
    {                                                                                                                  \
        path, CONF_OBJECT, kind, nullptr, build, nullptr                                                               \
    }
// A string key tied to an enumeration by its address, with no default.
#define K_ENUM(path, en)                                                                                               \
    {                                                                                                                  \
        path, CONF_STRING, CONF_DEF_NONE, nullptr, nullptr, &en                                                        \
    }
#define K_ENUM_READ(path, en, json)                                                                                    \
    {                                                                                                                  \
        path, CONF_STRING, CONF_DEF_READ, json, nullptr, &en                                                           \
    }
// An enumerated string with a text default. For example "\"5s\"" for Lcd_time is code 1 of
// conf_enum_lcd_time, the same code as that enumeration's fallback.
#define K_ENUM_MADE(path, en, json)                                                                                    \
    {                                                                                                                  \
        path, CONF_STRING, CONF_DEF_CREATED, json, nullptr, &en                                                        \
    }

// Prefixes joined by string-literal concatenation: MISC "Bluetooth" becomes
// "ModuleList.misc.Bluetooth". Each prefix ends with a dot, so the appended part must not start
// with one.
#define MISC "ModuleList.misc."
#define DSM "ModuleList.dsm."
#define GNSS "ModuleList.gnss."
// A macro named FILE would replace the stdio type name FILE in any later code, hence the trailing
// underscore.
#define FILE_ "ModuleList.file."
#define CGI "ModuleList.cgi."
// Nests on MISC, giving "ModuleList.misc.Firewall.".
#define FW MISC "Firewall."

// An RTK server entry: element of RTK.Type and of Link (first key differs).
#define SERVER_ENTRY(base, en)                                                                                         \
    K_ENUM(base "ServerType", en), K(base "IpAddress", CONF_OBJECT), K(base "IpAddress.IP", CONF_STRING),              \
        K(base "IpAddress.Port", CONF_INTEGER), K(base "DataSource", CONF_STRING), K(base "Account", CONF_OBJECT),     \
        K(base "Account.Name", CONF_STRING), K(base "Account.Password", CONF_STRING)

// Six rows shared by Atmospherium and AtmosDomestic, and base must end with a dot. Five rows carry
// read defaults equal to the values the two builders pack. Status has no default, and neither
// builder emits it.
#define ATMOS_COMMON(base)                                                                                             \
    K_READ(base "Type", CONF_STRING, "\"----\""), K_READ(base "ID", CONF_STRING, "\"----\""),                          \
        K_READ(base "BaudRate", CONF_INTEGER, "9600"), K_READ(base "Interval", CONF_INTEGER, "10"),                    \
        K_READ(base "Command", CONF_STRING, "\"----\""), K(base "Status", CONF_BOOLEAN)

// Rows are grouped by module. An array element is written as "Name[].", so
// "ModuleList.mng.SubPubTable[].Mod" describes Mod in each element of SubPubTable. A K_NODE row
// gives a whole object, and its member rows may add their own defaults: Userlog's builder and each
// Userlog.* read default both give true, and BuzzerControl's builder and its K_MADE member both
// give true. The members of SignalTrack, by contrast, have no default of their own. Each
// SERVER_ENTRY adds eight rows; RTK.Type entries use the six-row enumeration and Link entries the
// eight-row one.
const conf_key conf_schema_keys[] = {
    // top level
    K("ConfigMagic", CONF_STRING),
    K("Version", CONF_STRING),
    K_READ("LogFile", CONF_STRING, "\"/data/app/log/q19.log\""),
    K_ENUM("LogLevel", conf_enum_log_level),
    K_READ("LogToConsole", CONF_BOOLEAN, "true"),
    K_READ("IpcGroup", CONF_STRING, "\"root\""),
    K_READ("WebGroup", CONF_STRING, "\"root\""),
    K_ENUM_READ("Language", conf_enum_language, "\"en-us\""),
    K_NODE("Userlog", CONF_DEF_READ, conf_default_userlog),
    K_READ("Userlog.power_on", CONF_BOOLEAN, "true"),
    K_READ("Userlog.ex_power", CONF_BOOLEAN, "true"),
    K_READ("Userlog.sat_ready", CONF_BOOLEAN, "true"),
    K_READ("Userlog.dsm_link_send_suc", CONF_BOOLEAN, "true"),
    K_READ("Userlog.dsm_link_close", CONF_BOOLEAN, "true"),
    K_READ("Userlog.record_switch", CONF_BOOLEAN, "true"),
    K_READ("Userlog.ftp_push", CONF_BOOLEAN, "true"),
    K_READ("Userlog.email_warn", CONF_BOOLEAN, "true"),
    K_READ("Userlog.bt_stat", CONF_BOOLEAN, "true"),
    K_READ("Userlog.wifi_stat", CONF_BOOLEAN, "true"),
    K_READ("Userlog.gsensor_stat", CONF_BOOLEAN, "true"),
    K_READ("Userlog.cors_status", CONF_BOOLEAN, "true"),
    K_READ("Userlog.g3_status", CONF_BOOLEAN, "true"),
    K("ModuleList", CONF_OBJECT),

    // mng
    K("ModuleList.mng", CONF_OBJECT),
    K("ModuleList.mng.SubPubTable", CONF_ARRAY),
    K_ENUM("ModuleList.mng.SubPubTable[].Mod", conf_enum_sub_module),
    K("ModuleList.mng.SubPubTable[].SubModId", CONF_INTEGER),
    K_ENUM("ModuleList.mng.SubPubTable[].DatType", conf_enum_data_type),
    K_ENUM("ModuleList.mng.SubPubTable[].Frequence", conf_enum_frequency),
    K_ENUM_MADE("ModuleList.mng.AccessType", conf_enum_access_type, "\"usb_net\""),

    // gnss
    K("ModuleList.gnss", CONF_OBJECT),
    K(GNSS "BasePosition", CONF_OBJECT),
    K_ENUM(GNSS "BasePosition.BaseMode", conf_enum_base_mode),
    K(GNSS "BasePosition.B", CONF_REAL),
    K(GNSS "BasePosition.L", CONF_REAL),
    K(GNSS "BasePosition.H", CONF_REAL),
    K(GNSS "AngleMask", CONF_INTEGER),
    K(GNSS "PDOP", CONF_INTEGER),
    K_ENUM(GNSS "DifferenceData", conf_enum_difference_data),
    K(GNSS "Satellite", CONF_OBJECT),
    K_READ(GNSS "Satellite.GPS", CONF_INTEGER, "-1"),
    K_READ(GNSS "Satellite.GLONASS", CONF_INTEGER, "-1"),
    K_READ(GNSS "Satellite.BEIDOU", CONF_INTEGER, "-1"),
    K_READ(GNSS "Satellite.SBAS", CONF_INTEGER, "0"),
    K_READ(GNSS "Satellite.GALILEO", CONF_INTEGER, "-1"),
    K_READ(GNSS "Satellite.GPSL2C", CONF_INTEGER, "0"),
    K_READ(GNSS "Satellite.E5AB", CONF_INTEGER, "4"),
    K_NODE(GNSS "SignalTrack", CONF_DEF_CREATED, conf_default_signal_track),
    K(GNSS "SignalTrack.GPS", CONF_INTEGER),
    K(GNSS "SignalTrack.GLONASS", CONF_INTEGER),
    K(GNSS "SignalTrack.BDS", CONF_INTEGER),
    K(GNSS "SignalTrack.SBAS", CONF_INTEGER),
    K(GNSS "SignalTrack.GALILEO", CONF_INTEGER),
    K(GNSS "SignalTrack.QZSS", CONF_INTEGER),
    K(GNSS "AntennaInfo", CONF_OBJECT),
    K(GNSS "AntennaInfo.ant_type_index", CONF_INTEGER),
    K_ENUM(GNSS "AntennaInfo.ant_method", conf_enum_ant_method),
    K(GNSS "AntennaInfo.ant_height", CONF_REAL),
    K(GNSS "AntennaInfo.ant_name", CONF_STRING),
    K(GNSS "AntennaInfo.ant_num", CONF_STRING),
    K_READ(GNSS "AntennaInfo.ant_factory", CONF_STRING, "\"KRNNav\""),
    K(GNSS "torD", CONF_REAL),
    K(GNSS "RecentBasePosition", CONF_ARRAY),
    K(GNSS "RecentBasePosition[].b", CONF_REAL),
    K(GNSS "RecentBasePosition[].l", CONF_REAL),
    K(GNSS "RecentBasePosition[].h", CONF_REAL),
    K(GNSS "LastPosition", CONF_OBJECT),
    K(GNSS "LastPosition.b", CONF_REAL),
    K(GNSS "LastPosition.l", CONF_REAL),
    K(GNSS "LastPosition.h", CONF_REAL),
    K_READ(GNSS "vtppprange", CONF_INTEGER, "5"),
    K_READ(GNSS "vtpppEnable", CONF_BOOLEAN, "true"),
    K_READ(GNSS "1ppsEnable", CONF_BOOLEAN, "true"),
    K(GNSS "NewWorkMode", CONF_OBJECT),
    K_ENUM(GNSS "NewWorkMode.work_mode", conf_enum_work_mode),
    K(GNSS "NewWorkMode.h_datalink", CONF_INTEGER),
    K(GNSS "NewWorkMode.s_datalink", CONF_INTEGER),

    // dsm
    K("ModuleList.dsm", CONF_OBJECT),
    K(DSM "Com", CONF_ARRAY),
    K(DSM "Com[].Index", CONF_INTEGER),
    K_READ(DSM "Com[].BaudRate", CONF_INTEGER, "115200"),
    K(DSM "TcpClient", CONF_ARRAY),
    K(DSM "TcpClient[].IO_ID", CONF_INTEGER),
    K_READ(DSM "TcpClient[].IP_Addr", CONF_STRING, "\"0.0.0.0\""),
    K_READ(DSM "TcpClient[].IP_Port", CONF_INTEGER, "0"),
    K_READ(DSM "TcpClient[].UDP_Flag", CONF_BOOLEAN, "false"),
    K_NODE(DSM "RTK", CONF_DEF_CREATED, conf_default_rtk),
    K(DSM "RTK.AutoOpen", CONF_BOOLEAN),
    K_READ(DSM "RTK.TypeIndex", CONF_INTEGER, "1"),
    K(DSM "RTK.Type", CONF_ARRAY),
    K(DSM "RTK.Type[].TypeID", CONF_INTEGER),
    SERVER_ENTRY(DSM "RTK.Type[].", conf_enum_rtk_server_type),
    K(DSM "Link", CONF_ARRAY),
    K(DSM "Link[].LinkId", CONF_INTEGER),
    K(DSM "Link[].AutoOpen", CONF_BOOLEAN),
    SERVER_ENTRY(DSM "Link[].", conf_enum_link_server_type),
    K_ENUM(DSM "LinkMode", conf_enum_link_mode),
    K(DSM "NetServer", CONF_ARRAY),
    K(DSM "NetServer[].ServerId", CONF_INTEGER),
    K_ENUM(DSM "NetServer[].ServerType", conf_enum_net_server_type),
    K(DSM "NetServer[].AutoOpen", CONF_BOOLEAN),
    K(DSM "NetServer[].Port", CONF_INTEGER),
    K(DSM "NetServer[].DataSource", CONF_STRING),
    K(DSM "NetServer[].Account", CONF_OBJECT),
    K(DSM "NetServer[].Account.Name", CONF_STRING),
    K(DSM "NetServer[].Account.Password", CONF_STRING),
    K_NODE(DSM "Cloud", CONF_DEF_READ, conf_default_cloud),
    K(DSM "Cloud.Domain", CONF_STRING),
    K(DSM "Cloud.Name", CONF_STRING),
    K(DSM "Cloud.Password", CONF_STRING),
    K_NODE(DSM "CloudService", CONF_DEF_CREATED, conf_default_cloud_service),
    K(DSM "CloudService.Domain", CONF_STRING),
    K(DSM "CloudService.Port", CONF_INTEGER),
    K(DSM "CloudService.UserName", CONF_STRING),
    K(DSM "CloudService.UserPasswd", CONF_STRING),
    K(DSM "CloudService.Mode", CONF_INTEGER),
    K(DSM "CloudService.ModeInterval", CONF_INTEGER),
    K(DSM "CloudService.AutoOpen", CONF_BOOLEAN),
    K(DSM "CloudService.AntiTheftPasswd", CONF_STRING),
    K_READ(DSM "CloudService.RemoteControl", CONF_BOOLEAN, "true"),
    K_READ(DSM "CloudService.UploadPosition", CONF_BOOLEAN, "true"),
    K_READ(DSM "CloudService.AntiTheftOpen", CONF_BOOLEAN, "true"),
    K_NODE(DSM "Atmospherium", CONF_DEF_READ, conf_default_atmospherium),
    ATMOS_COMMON(DSM "Atmospherium."),
    K_READ(DSM "Atmospherium.DectType", CONF_STRING, "\"----\""),
    K_NODE(DSM "AtmosDomestic", CONF_DEF_READ, conf_default_atmos_domestic),
    ATMOS_COMMON(DSM "AtmosDomestic."),
    K_READ(DSM "AtmosDomestic.DectTypeT", CONF_STRING, "\"----\""),
    K_READ(DSM "AtmosDomestic.DectTypeP", CONF_STRING, "\"----\""),
    K_READ(DSM "AtmosDomestic.DectTypeH", CONF_STRING, "\"----\""),
    K_NODE(DSM "VtProtoResponse", CONF_DEF_CREATED, conf_default_vt_proto_response),
    K(DSM "VtProtoResponse.SeniorMode", CONF_INTEGER),
    K(DSM "VtProtoResponse.BootRecovery", CONF_INTEGER),

    // misc
    K("ModuleList.misc", CONF_OBJECT),
    K(MISC "Bluetooth", CONF_OBJECT),
    K_READ(MISC "Bluetooth.visible", CONF_BOOLEAN, "true"),
    K(MISC "Bluetooth.pin", CONF_STRING),
    K(MISC "GPRSAccount", CONF_OBJECT),
    K(MISC "GPRSAccount.InitString", CONF_STRING),
    K(MISC "GPRSAccount.DialString", CONF_STRING),
    K(MISC "GPRSAccount.Account", CONF_STRING),
    K(MISC "GPRSAccount.Password", CONF_STRING),
    K(MISC "GPRSAccount.APN", CONF_STRING),
    K_READ(MISC "GPRSAccount.csdNum", CONF_STRING, "\"\""),
    K_ENUM_READ(MISC "GPRSAccount.csdBaseMode", conf_enum_csd_base_mode, "\"rover\""),
    K_READ(MISC "GPRSAccount.csdEnable", CONF_BOOLEAN, "false"),
    K_ENUM_READ(MISC "GPRSAccount.BandMode", conf_enum_band_mode, "\"2g_3g_auto\""),
    K(MISC "GPRSAccount.AutoDial", CONF_BOOLEAN),
    K_READ(MISC "GPRSAccount.AutoPowerOn", CONF_BOOLEAN, "false"),
    K(MISC "Radio", CONF_OBJECT),
    K_ENUM(MISC "Radio.Power", conf_enum_radio_power),
    K_READ(MISC "Radio.Channel", CONF_INTEGER, "0"),
    K(MISC "Radio.AirBaud", CONF_INTEGER),
    K(MISC "Radio.Frequence", CONF_OBJECT),
    K(MISC "Radio.Frequence.RadioFrequence", CONF_STRING),
    K_ENUM(MISC "Radio.Stepper", conf_enum_radio_stepper),
    K_ENUM(MISC "Radio.Protocol", conf_enum_radio_protocol),
    K(MISC "Radio.AutoPowerOn", CONF_BOOLEAN),
    K_ENUM(MISC "Radio.Sensitivity", conf_enum_radio_sensitivity),
    K(MISC "Radio.Fec", CONF_BOOLEAN),
    K(MISC "Radio.Callsign", CONF_OBJECT),
    K(MISC "Radio.Callsign.Enable", CONF_BOOLEAN),
    K(MISC "Radio.Callsign.Intertime", CONF_INTEGER),
    K(MISC "Radio.Callsign.Message", CONF_STRING),
    K(MISC "Ethernet", CONF_OBJECT),
    K_READ(MISC "Ethernet.IP", CONF_STRING, "\"0.0.0.0\""),
    K_READ(MISC "Ethernet.Gateway", CONF_STRING, "\"0.0.0.0\""),
    K_READ(MISC "Ethernet.Mask", CONF_STRING, "\"0.0.0.0\""),
    K_READ(MISC "Ethernet.DNS", CONF_STRING, "\"0.0.0.0\""),
    K(MISC "Wifi", CONF_OBJECT),
    K_ENUM(MISC "Wifi.Mode", conf_enum_wifi_mode),
    K(MISC "Wifi.AutoOpen", CONF_BOOLEAN),
    K_READ(MISC "Wifi.EnableShare", CONF_BOOLEAN, "false"),
    K(MISC "Wifi.ApParam", CONF_OBJECT),
    K(MISC "Wifi.ApParam.ssid", CONF_STRING),
    K(MISC "Wifi.ApParam.password", CONF_STRING),
    K_ENUM(MISC "Wifi.ApParam.password_type", conf_enum_wifi_password_type),
    K(MISC "Wifi.ClientParam", CONF_OBJECT),
    K(MISC "Wifi.ClientParam.Flag", CONF_INTEGER),
    K(MISC "NetMng", CONF_OBJECT),
    K(MISC "NetMng.MailAlertEnable", CONF_BOOLEAN),
    K_NODE(MISC "NetMng.MailAlertExEnable", CONF_DEF_READ, conf_default_mail_alert_ex),
    K_READ(MISC "NetMng.MailAlertExEnable.power_on", CONF_BOOLEAN, "false"),
    K_READ(MISC "NetMng.MailAlertExEnable.ex_power", CONF_BOOLEAN, "false"),
    K_READ(MISC "NetMng.MailAlertExEnable.low_bat", CONF_BOOLEAN, "false"),
    K_READ(MISC "NetMng.MailAlertExEnable.ftp_push_fail", CONF_BOOLEAN, "false"),
    K(MISC "NetMng.MailUserConfig", CONF_OBJECT),
    K(MISC "NetMng.MailUserConfig.Name", CONF_STRING),
    K(MISC "NetMng.MailUserConfig.Password", CONF_STRING),
    K(MISC "NetMng.MailUserConfig.Server", CONF_STRING),
    K(MISC "NetMng.MailAlertAddress", CONF_OBJECT),
    K(MISC "NetMng.MailAlertAddress.Address_01", CONF_STRING),
    K(MISC "NetMng.MailAlertAddress.Address_02", CONF_STRING),
    K(MISC "NetMng.MailAlertAddress.Address_03", CONF_STRING),
    K(MISC "NetMng.FtpEncrypt", CONF_OBJECT),
    K(MISC "NetMng.FtpEncrypt.name", CONF_STRING),
    K(MISC "NetMng.FtpEncrypt.password", CONF_STRING),
    K(MISC "NetMng.HttpsEnable", CONF_BOOLEAN),
    K(MISC "NetMng.HttpPort", CONF_INTEGER),
    K(MISC "NetMng.HttpsPort", CONF_INTEGER),
    K(MISC "NetMng.EthDirectEnable", CONF_BOOLEAN),
    K(MISC "NetMng.EthDirectAddress", CONF_STRING),
    K_NODE(MISC "Firewall", CONF_DEF_CREATED, conf_default_firewall),
    K(FW "ServicePort", CONF_OBJECT),
    K(FW "ServicePort.telnet_enable", CONF_BOOLEAN),
    K(FW "ServicePort.ssh_enable", CONF_BOOLEAN),
    K(FW "ServicePort.ftp_enable", CONF_BOOLEAN),
    K(FW "ServicePort.http_enable", CONF_BOOLEAN),
    K(FW "ServicePort.https_enable", CONF_BOOLEAN),
    K(FW "AntiAttack", CONF_OBJECT),
    K_ENUM(FW "AntiAttack.firewall_level", conf_enum_firewall_level),
    K(FW "AntiAttack.attack_protect", CONF_BOOLEAN),
    K(FW "MacFilter", CONF_OBJECT),
    K_ENUM(FW "MacFilter.mode", conf_enum_filter_mode),
    K(FW "MacFilter.blist_entries", CONF_ARRAY),
    K(FW "MacFilter.blist_entries[].index", CONF_INTEGER),
    K(FW "MacFilter.blist_entries[].enable", CONF_BOOLEAN),
    K(FW "MacFilter.blist_entries[].mac_address", CONF_STRING),
    K(FW "MacFilter.wlist_entries", CONF_ARRAY),
    K(FW "MacFilter.wlist_entries[].index", CONF_INTEGER),
    K(FW "MacFilter.wlist_entries[].enable", CONF_BOOLEAN),
    K(FW "MacFilter.wlist_entries[].mac_address", CONF_STRING),
    K(FW "PortFilter", CONF_OBJECT),
    K_ENUM(FW "PortFilter.mode", conf_enum_filter_mode),
    K(FW "PortFilter.blist_entries", CONF_ARRAY),
    K(FW "PortFilter.blist_entries[].index", CONF_INTEGER),
    K(FW "PortFilter.blist_entries[].enable", CONF_BOOLEAN),
    K(FW "PortFilter.blist_entries[].start_port", CONF_INTEGER),
    K(FW "PortFilter.blist_entries[].end_port", CONF_INTEGER),
    K_ENUM(FW "PortFilter.blist_entries[].protocal", conf_enum_fw_protocol),
    K(FW "PortFilter.blist_entries[].ip", CONF_STRING),
    K(FW "PortFilter.wlist_entries", CONF_ARRAY),
    K(FW "PortFilter.wlist_entries[].index", CONF_INTEGER),
    K(FW "PortFilter.wlist_entries[].enable", CONF_BOOLEAN),
    K(FW "PortFilter.wlist_entries[].start_port", CONF_INTEGER),
    K(FW "PortFilter.wlist_entries[].end_port", CONF_INTEGER),
    K_ENUM(FW "PortFilter.wlist_entries[].protocal", conf_enum_fw_protocol),
    K(FW "PortFilter.wlist_entries[].ip", CONF_STRING),
    K_NODE(MISC "BuzzerControl", CONF_DEF_CREATED, conf_default_buzzer_control),
    K_MADE(MISC "BuzzerControl.buzzer_recording", CONF_BOOLEAN, "true"),

    // file: the record streams and FTP servers (keys of an element in
    // conf_record_stream_fields / conf_ftp_server_fields)
    K("ModuleList.file", CONF_OBJECT),
    K(FILE_ "Version", CONF_STRING),
    K(FILE_ "BaseName", CONF_STRING),
    K(FILE_ "BaseNum", CONF_STRING),
    K(FILE_ "RecordStreamList", CONF_ARRAY),
    K_ENUM(FILE_ "RecordStreamList[].dataFrequence", conf_enum_frequency),
    K(FILE_ "FtpPushServers", CONF_ARRAY),

    // ui
    K("ModuleList.ui", CONF_OBJECT),
    K_ENUM_MADE("ModuleList.ui.Lcd_time", conf_enum_lcd_time, "\"5s\""),

    // cgi
    K("ModuleList.cgi", CONF_OBJECT),
    K(CGI "SignalToNoiseRatio", CONF_OBJECT),
    K_READ(CGI "SignalToNoiseRatio.L1", CONF_BOOLEAN, "true"),
    K_READ(CGI "SignalToNoiseRatio.L2", CONF_BOOLEAN, "true"),
    K_READ(CGI "SignalToNoiseRatio.L5", CONF_BOOLEAN, "true"),
    K(CGI "SatelliteTypes", CONF_OBJECT),
    K_READ(CGI "SatelliteTypes.GPS", CONF_BOOLEAN, "true"),
    K_READ(CGI "SatelliteTypes.SBAS", CONF_BOOLEAN, "true"),
    K_READ(CGI "SatelliteTypes.GLONASS", CONF_BOOLEAN, "true"),
    K_READ(CGI "SatelliteTypes.BDS", CONF_BOOLEAN, "true"),
    K_READ(CGI "SatelliteTypes.GALLIEO", CONF_BOOLEAN, "true"),
    K(CGI "OemConfig", CONF_OBJECT),
    K(CGI "OemConfig.Velta_protocol_show", CONF_STRING),
    K(CGI "OemConfig.Rec_type", CONF_STRING),
};

// Taken from the array size, so it follows edits to the table. It counts each row that
// SERVER_ENTRY and ATMOS_COMMON expand to separately.
const size_t conf_schema_key_count = sizeof(conf_schema_keys) / sizeof(conf_schema_keys[0]);

// Resolves the path through the path index and returns the schema row that index entry points to,
// or nullptr when the index has no entry for the path.
const conf_key *conf_schema_find(const char *path)
{
    const conf_path *p = conf_path_find(path);
    return p != nullptr ? p->row : nullptr;
}

// Returns a new JSON value the caller must release, or nullptr when the row has no usable default.
json_t *conf_schema_default(const conf_key &k)
{
    // CONF_DEF_NONE decides alone; no K-style row sets text or a builder anyway.
    if (k.def == CONF_DEF_NONE) {
        return nullptr;
    }
    // The builder is preferred to the text, and K_NODE rows set only the builder. Building Cloud
    // or CloudService reads the factory file again on every call.
    if (k.build != nullptr) {
        return k.build();
    }
    // JSON_DECODE_ANY lets json_loads accept a bare scalar such as "-1" or "\"rover\"" and not
    // only an object or array. Text that fails to parse yields nullptr, just as a missing default
    // does.
    return k.def_json != nullptr ? json_loads(k.def_json, JSON_DECODE_ANY, nullptr) : nullptr;
}
