// Accessors of Bluetooth, the modem account, Ethernet and Wi-Fi
// (ModuleList.misc), with the Wi-Fi companion files.
#include <cstdio>
#include <string>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "framework/vt_text.h"

#define MISC "ModuleList.misc."
#define GPRS MISC "GPRSAccount."
#define WIFI MISC "Wifi."

namespace
{
// Companion files that the Wi-Fi setters rewrite alongside the tree.
const char *const kHostapdFile = "/etc/hostapd.conf";
const char *const kWifiAutoFile = "/etc/init.d/wifi_auto.cfg";

// The access-point daemon file. The channel is fixed; the SSID is broadcast.
std::string hostapd_text(const char *ssid, const char *password)
{
    // Every line is fixed except ssid and wpa_passphrase, which are inserted verbatim; the setter
    // rejects control characters first, so neither value can add lines to the file.
    std::string t;
    t += std::string("ssid=") + ssid + "\n";
    t += "hw_mode=g\n";
    t += "channel=5\n";
    t += "interface=wlan0\n";
    t += "driver=nl80211\n";
    t += "ignore_broadcast_ssid=0\n";
    t += "macaddr_acl=0\n";
    t += "auth_algs=1\n";
    t += "wpa=3\n";
    t += std::string("wpa_passphrase=") + password + "\n";
    t += "wpa_key_mgmt=WPA-PSK\n";
    t += "wpa_pairwise=TKIP\n";
    t += "rsn_pairwise=CCMP\n";
    return t;
}

json_t *addr_json(uint32_t addr)
{
    char text[16];
    // json_string copies the text, so the stack buffer may go out of scope on return.
    return json_string(conf_addr_text(addr, text, sizeof(text)));
}
} // namespace

// --- Bluetooth ----------------------------------------------------------------------

int conf_get_bluetooth_visible(uint32_t *visible)
{
    CONF_NEED(visible != nullptr, "visible");
    // A failed read still sets visible to 1 alongside the -1, so a caller that ignores the return
    // value sees the device as visible.
    if (conf_read_bool(CONF_HERE, nullptr, CONF_KEY(MISC "Bluetooth.visible"), visible) != 0) {
        *visible = 1;
        return -1;
    }
    return 0;
}

// Any non-zero visible is stored as true.
int conf_set_bluetooth_visible(uint32_t visible)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(MISC "Bluetooth.visible"), json_boolean(visible != 0));
}

int conf_get_bluetooth_pin(char *pin, size_t len)
{
    CONF_NEED(pin != nullptr && len > 0, "pin");
    // len bounds the read into pin; a failed read passes conf_read_text's -1 through.
    return conf_read_text(CONF_HERE, nullptr, CONF_KEY(MISC "Bluetooth.pin"), pin, len);
}

int conf_set_bluetooth_pin(const char *pin, size_t len)
{
    CONF_NEED(pin != nullptr && len > 0, "pin");
    return conf_store(CONF_HERE, nullptr, CONF_KEY(MISC "Bluetooth.pin"), conf_text_json(pin, len));
}

// --- modem --------------------------------------------------------------------------

// The five texts are required; the CSD fields fall back to empty and 0.
int conf_get_grps_account(conf_gprs_account *acc)
{
    CONF_NEED(acc != nullptr, "acc");
    // Pairs each required path with its destination. All five are read with CONF_GPRS_TEXT_SIZE,
    // so each buffer must hold at least that many bytes.
    struct {
        const char *path;
        char *buf;
    } texts[] = {{GPRS "InitString", acc->init_string},
                 {GPRS "DialString", acc->dial_string},
                 {GPRS "Account", acc->account},
                 {GPRS "Password", acc->password},
                 {GPRS "APN", acc->apn}};
    for (const auto &t : texts) {
        // The first failing text ends the call with -1; the texts read before it are already
        // written into acc.
        if (conf_read_text(CONF_HERE, nullptr, t.path, t.buf, CONF_GPRS_TEXT_SIZE) != 0) {
            return -1;
        }
    }
    // csdNum is optional: a failed read leaves an empty string instead of returning an error.
    if (conf_read_text(CONF_HERE, nullptr, CONF_KEY(GPRS "csdNum"), acc->csd_num, sizeof(acc->csd_num)) != 0) {
        acc->csd_num[0] = '\0';
    }
    uint32_t v = 0;
    // A failed read yields 0 rather than an error; a successful one is narrowed to uint8_t.
    acc->csd_enable =
        conf_read_bool(CONF_HERE, nullptr, CONF_KEY(GPRS "csdEnable"), &v) == 0 ? static_cast<uint8_t>(v) : 0;
    v = 0;
    acc->csd_base =
        conf_read_enum(CONF_HERE, nullptr, CONF_KEY(GPRS "csdBaseMode"), &v) == 0 ? static_cast<uint8_t>(v) : 0;
    return 0;
}

int conf_set_grps_account(const conf_gprs_account *acc)
{
    CONF_NEED(acc != nullptr, "acc");
    // The GPRSAccount node is fetched before the fields are built; all eight members are merged in
    // one step and committed once.
    json_t *node = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.GPRSAccount"));
    if (node == nullptr) {
        return -1;
    }
    // Only csd_base 1 keeps its own name; any other value is stored under the name of code 0.
    json_t *fields = conf_fields({
        {"InitString", conf_text_json(acc->init_string, sizeof(acc->init_string))},
        {"DialString", conf_text_json(acc->dial_string, sizeof(acc->dial_string))},
        {"Account", conf_text_json(acc->account, sizeof(acc->account))},
        {"Password", conf_text_json(acc->password, sizeof(acc->password))},
        {"APN", conf_text_json(acc->apn, sizeof(acc->apn))},
        {"csdNum", conf_text_json(acc->csd_num, sizeof(acc->csd_num))},
        {"csdEnable", json_boolean(acc->csd_enable != 0)},
        {"csdBaseMode", json_string(conf_enum_name(conf_enum_csd_base_mode, acc->csd_base == 1 ? 1 : 0))},
    });
    if (conf_merge(CONF_HERE, node, fields) != 0) {
        return -1;
    }
    return conf_commit(CONF_HERE);
}

int conf_get_3g_band_mode(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY(GPRS "BandMode"), code);
}

int conf_set_3g_band_mode(uint32_t code)
{
    // Codes with no name in conf_enum_band_mode are refused before anything is stored, and the
    // tree holds the name rather than the number.
    const char *name = conf_enum_name(conf_enum_band_mode, static_cast<int>(code));
    if (name == nullptr) {
        CONF_ERR("uBandMode(%d) is invalid value\n", static_cast<int>(code));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GPRS "BandMode"), json_string(name));
}

int conf_get_3g_auto_dial(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(GPRS "AutoDial"), on);
}

int conf_set_3g_auto_dial(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GPRS "AutoDial"), json_boolean(on != 0));
}

int conf_get_3g_auto_power_on(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(GPRS "AutoPowerOn"), on);
}

int conf_set_3g_auto_power_on(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(GPRS "AutoPowerOn"), json_boolean(on != 0));
}

// --- Ethernet -----------------------------------------------------------------------

// A value that does not parse is logged and reads 0; the call still succeeds.
int conf_get_ethernet_ip(uint32_t *ip, uint32_t *gateway, uint32_t *mask, uint32_t *dns)
{
    CONF_NEED(ip != nullptr && gateway != nullptr && mask != nullptr && dns != nullptr, "ip, gateway, mask or dns");
    // Fetching the Ethernet node once lets all four reads start from it.
    json_t *eth = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Ethernet"));
    if (eth == nullptr) {
        return -1;
    }
    // Reads stop at the first failure and return -1; outputs for the fields read before it are
    // already written.
    if (conf_read_addr(CONF_HERE, eth, CONF_KEY(MISC "Ethernet.IP"), ip) != 0 ||
        conf_read_addr(CONF_HERE, eth, CONF_KEY(MISC "Ethernet.Gateway"), gateway) != 0 ||
        conf_read_addr(CONF_HERE, eth, CONF_KEY(MISC "Ethernet.Mask"), mask) != 0 ||
        conf_read_addr(CONF_HERE, eth, CONF_KEY(MISC "Ethernet.DNS"), dns) != 0) {
        return -1;
    }
    return 0;
}

int conf_set_ethernet_ip(uint32_t ip, uint32_t gateway, uint32_t mask, uint32_t dns)
{
    json_t *eth = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Ethernet"));
    if (eth == nullptr) {
        return -1;
    }
    // Each address becomes a JSON string through addr_json; the four members are merged together
    // and committed once.
    json_t *fields = conf_fields({{conf_ethernet_keys[0], addr_json(ip)},
                                  {conf_ethernet_keys[1], addr_json(gateway)},
                                  {conf_ethernet_keys[2], addr_json(mask)},
                                  {conf_ethernet_keys[3], addr_json(dns)}});
    if (conf_merge(CONF_HERE, eth, fields) != 0) {
        return -1;
    }
    return conf_commit(CONF_HERE);
}

// --- Wi-Fi --------------------------------------------------------------------------

int conf_get_wifi_ap_param(char *ssid, size_t ssid_len, uint32_t *password_type, char *password, size_t password_len)
{
    // Both lengths must be non-zero; they bound the text reads into ssid and password.
    CONF_NEED(ssid != nullptr && ssid_len > 0 && password_type != nullptr && password != nullptr && password_len > 0,
              "ssid, password_type or password");
    json_t *ap = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Wifi.ApParam"));
    if (ap == nullptr) {
        return -1;
    }
    // The order is ssid, password_type, password; the first failure returns -1 with the earlier
    // outputs already set.
    if (conf_read_text(CONF_HERE, ap, CONF_KEY(WIFI "ApParam.ssid"), ssid, ssid_len) != 0 ||
        conf_read_enum(CONF_HERE, ap, CONF_KEY(WIFI "ApParam.password_type"), password_type) != 0 ||
        conf_read_text(CONF_HERE, ap, CONF_KEY(WIFI "ApParam.password"), password, password_len) != 0) {
        return -1;
    }
    return 0;
}

// Stores the access-point settings and rewrites the daemon file. The file is
// written first, so a failure leaves both the tree and the file as they were.
int conf_set_wifi_ap_param(const char *ssid, size_t ssid_len, uint32_t password_type, const char *password,
                           size_t password_len)
{
    CONF_NEED(ssid != nullptr && password != nullptr, "ssid or password");
    // Validation runs before any node is touched: an unknown password type, or a control character
    // in either text, returns -1 with nothing written.
    const char *type = conf_enum_name(conf_enum_wifi_password_type, static_cast<int>(password_type));
    if (type == nullptr) {
        CONF_ERR("PasswordType( %d ) not valid value\n", static_cast<int>(password_type));
        return -1;
    }
    if (!vt_text_single_line(ssid, ssid_len) || !vt_text_single_line(password, password_len)) {
        CONF_ERR("ssid or password holds a control character, refused\n");
        return -1;
    }
    json_t *ap = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Wifi.ApParam"));
    if (ap == nullptr) {
        return -1;
    }
    json_t *fields = conf_fields({{"ssid", conf_text_json(ssid, ssid_len)},
                                  {"password", conf_text_json(password, password_len)},
                                  {"password_type", json_string(type)}});
    if (fields == nullptr) {
        CONF_ERR("update ApParam failure\n");
        return -1;
    }
    // The daemon file takes its strings from fields, so it receives the same text the tree will
    // store rather than the raw input buffers.
    std::string text = hostapd_text(json_string_value(json_object_get(fields, "ssid")),
                                    json_string_value(json_object_get(fields, "password")));
    // It holds the Wi-Fi passphrase: readable by root (the daemon) only.
    if (conf_write_side_file(CONF_HERE, kHostapdFile, text.c_str(), 0600) != 0) {
        // fields is released here because the merge never received it.
        json_decref(fields);
        return -1;
    }
    if (conf_merge(CONF_HERE, ap, fields) != 0) {
        return -1;
    }
    return conf_commit(CONF_HERE);
}

int conf_get_wifi_mode(uint32_t *mode)
{
    CONF_NEED(mode != nullptr, "mode");
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY(WIFI "Mode"), mode);
}

int conf_set_wifi_mode(uint32_t mode)
{
    // As with the band mode, a mode with no name in conf_enum_wifi_mode is refused before storing.
    const char *name = conf_enum_name(conf_enum_wifi_mode, static_cast<int>(mode));
    if (name == nullptr) {
        CONF_ERR("WifiMode( %d ) is not valid value\n", static_cast<int>(mode));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(WIFI "Mode"), json_string(name));
}

int conf_get_wifi_auto_open(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(WIFI "AutoOpen"), on);
}

// Also writes the start-up script's switch file (before the tree, as above).
int conf_set_wifi_auto_open(uint32_t on)
{
    // Checking the Wifi node first means the switch file is not written when that node cannot be
    // obtained.
    if (conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Wifi")) == nullptr) {
        return -1;
    }
    // The file holds one shell-style assignment with a quoted true or false.
    const char *text = on != 0 ? "is_wifi_auto=\"true\"\n" : "is_wifi_auto=\"false\"\n";
    // 0644 leaves the switch readable by every user, unlike the 0600 passphrase file.
    if (conf_write_side_file(CONF_HERE, kWifiAutoFile, text, 0644) != 0) {
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(WIFI "AutoOpen"), json_boolean(on != 0));
}

int conf_get_wifi_share(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(WIFI "EnableShare"), on);
}

int conf_set_wifi_share(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(WIFI "EnableShare"), json_boolean(on != 0));
}

int conf_get_wifi_client_param(uint32_t *flag)
{
    CONF_NEED(flag != nullptr, "flag");
    json_int_t v = 0;
    // The value is read as json_int_t and converted to uint32_t, which keeps it modulo 2^32.
    if (conf_read_int(CONF_HERE, nullptr, CONF_KEY(WIFI "ClientParam.Flag"), &v) != 0) {
        return -1;
    }
    *flag = static_cast<uint32_t>(v);
    return 0;
}

int conf_set_wifi_client_param(uint32_t flag)
{
    // json_integer takes a json_int_t, which holds any uint32_t flag unchanged.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(WIFI "ClientParam.Flag"), json_integer(flag));
}
