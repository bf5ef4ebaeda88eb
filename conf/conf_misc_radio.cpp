// Accessors of the built-in radio (ModuleList.misc.Radio).
#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "sys/sys_hw_desc.h"

// Prefix of every Radio key below.
#define RADIO "ModuleList.misc.Radio."

namespace
{
// A code setter: the name of `code` in `e`, or nullptr when the code is outside it.
const char *code_name(const conf_enum &e, uint32_t code)
{
    // Every enum setter goes through this lookup, so an unknown code is caught before anything is
    // stored.
    return conf_enum_name(e, static_cast<int>(code));
}

// The sensitivity name stored for a code: 1 low, 2 mid, anything else high.
const char *sensitivity_name(uint32_t code)
{
    // Because every code maps to a name, the sensitivity setters never reject a code: 0 or 7 both
    // store the high name.
    return code_name(conf_enum_radio_sensitivity, code == 1 || code == 2 ? code : 3);
}

json_t *callsign_node(uint32_t enable, uint32_t interval, const char *message, size_t len)
{
    // Both call-sign setters build the object here, so Enable, Intertime and Message are always
    // written together and with the same types.
    return conf_fields({{"Enable", json_boolean(enable != 0)},
                        {"Intertime", json_integer(interval)},
                        {"Message", conf_text_json(message, len)}});
}
} // namespace

int conf_get_radio_power(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    // The stored name is turned back into its code by the enum reader; an unknown name is left to
    // its error.
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY(RADIO "Power"), code);
}

int conf_set_radio_power(uint32_t uPower)
{
    const char *name = code_name(conf_enum_radio_power, uPower);
    // An unknown power code is logged and refused before the file is touched.
    if (name == nullptr) {
        CONF_ERR("uPower(%d) is invalid value\n", static_cast<int>(uPower));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "Power"), json_string(name));
}

// A missing or non-integer channel reads 0 (no channel).
int conf_get_radio_channel(uint32_t *channel)
{
    CONF_NEED(channel != nullptr, "channel");
    json_t *radio = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Radio"));
    // A missing Radio object is an error, while a missing Channel inside it is not.
    if (radio == nullptr) {
        return -1;
    }
    json_t *v = json_object_get(radio, "Channel");
    *channel = json_is_integer(v) ? static_cast<uint32_t>(json_integer_value(v)) : 0;
    return 0;
}

int conf_set_radio_channel(uint32_t channel)
{
    // Stored as a plain integer, the form the getter above accepts.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "Channel"), json_integer(channel));
}

int conf_get_radio_air_baud(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    json_int_t baud = 0;
    // The file keeps the rate as an integer value, not as a code; it is mapped back to the code
    // through the same table the setter uses.
    if (conf_read_int(CONF_HERE, nullptr, CONF_KEY(RADIO "AirBaud"), &baud) != 0) {
        return -1;
    }
    int c = 0;
    // A stored integer that is not in the table is an error rather than a default.
    if (conf_int_enum_code(conf_enum_radio_air_baud, baud, &c) != 0) {
        CONF_ERR("AirBaud(%lld) not recognized\n", static_cast<long long>(baud));
        return -1;
    }
    *code = static_cast<uint32_t>(c);
    return 0;
}

int conf_set_radio_air_baud(uint32_t uAirBuad)
{
    json_int_t baud = 0;
    // The code is turned into its integer rate first; an unknown code stores nothing.
    if (conf_int_enum_value(conf_enum_radio_air_baud, static_cast<int>(uAirBuad), &baud) != 0) {
        CONF_ERR("uAirBuad(%d) is invalid\n", static_cast<int>(uAirBuad));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "AirBaud"), json_integer(baud));
}

// Boards whose first radio is a "diy" or "diy_rs" module work with 12.5 kHz
// spacing only: they read code 2 whatever the file says.
int conf_get_radio_stepper(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    // The board's first radio is checked before the file; when no radio is described the stored
    // value is used.
    const hw_radio *radio = hw_desc_get_radio(0);
    if (radio != nullptr && (radio->radio_type == HW_RADIO_DIY || radio->radio_type == HW_RADIO_DIY_RS)) {
        *code = 2;
        // The forced code is returned without reading the file, so a stored Stepper is ignored on
        // these boards.
        return 0;
    }
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY(RADIO "Stepper"), code);
}

int conf_set_radio_stepper(uint32_t stepper)
{
    // Same refusal as the power setter: only a listed code is stored, by name.
    const char *name = code_name(conf_enum_radio_stepper, stepper);
    if (name == nullptr) {
        CONF_ERR("Radio stepper(%d) not recognized\n", static_cast<int>(stepper));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "Stepper"), json_string(name));
}

int conf_get_radio_protocol(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY(RADIO "Protocol"), code);
}

int conf_set_radio_protocol(uint32_t uProtocol)
{
    // An unknown protocol code leaves the stored protocol as it was.
    const char *name = code_name(conf_enum_radio_protocol, uProtocol);
    if (name == nullptr) {
        CONF_ERR("Get uProtocol(%d) not recognized\n", static_cast<int>(uProtocol));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "Protocol"), json_string(name));
}

int conf_get_radio_auto_power_on(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(RADIO "AutoPowerOn"), on);
}

int conf_set_radio_auto_power_on(uint32_t on)
{
    // Nonzero `on` becomes true.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "AutoPowerOn"), json_boolean(on != 0));
}

int conf_set_radio_sensitivity(uint32_t code)
{
    // Goes through sensitivity_name, so the stored text is always one of the three names.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "Sensitivity"), json_string(sensitivity_name(code)));
}

int conf_set_radio_fec(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "Fec"), json_boolean(on != 0));
}

// Callsign is replaced as a whole object.
int conf_set_radio_callsign(uint32_t enable, uint32_t interval, const char *message, size_t len)
{
    // Enable is stored as a boolean from any nonzero `enable`, and Intertime as the integer given.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(RADIO "Callsign"), callsign_node(enable, interval, message, len));
}

int conf_set_radio_addtion_para(uint32_t sensitivity, uint32_t fec, uint32_t callsign_enable, uint32_t interval,
                                const char *message, size_t len)
{
    // Unlike the single-key setters, this one needs the Radio object to exist and fails with -1
    // otherwise.
    json_t *radio = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.Radio"));
    if (radio == nullptr) {
        return -1;
    }
    json_t *fields = conf_fields({{"Sensitivity", json_string(sensitivity_name(sensitivity))},
                                  {"Fec", json_boolean(fec != 0)},
                                  {"Callsign", callsign_node(callsign_enable, interval, message, len)}});
    // The merge keeps Power, Channel and the other Radio members; only these three are replaced.
    if (conf_merge(CONF_HERE, radio, fields) != 0) {
        return -1;
    }
    // Commit only after a successful merge.
    return conf_commit(CONF_HERE);
}

// Needs every one of Sensitivity, Fec and the three call sign members.
int conf_get_radio_addtion_para(uint32_t *sensitivity, uint32_t *fec, uint32_t *callsign_enable, uint32_t *interval,
                                char *message, size_t len)
{
    CONF_NEED(sensitivity != nullptr && fec != nullptr && callsign_enable != nullptr && interval != nullptr &&
                  message != nullptr && len > 0,
              "sensitivity, fec, callsign_enable, interval or message");
    json_int_t iv = 0;
    // The reads stop at the first failure, so outputs before the failing key may already be
    // written.
    if (conf_read_enum(CONF_HERE, nullptr, CONF_KEY(RADIO "Sensitivity"), sensitivity) != 0 ||
        conf_read_bool(CONF_HERE, nullptr, CONF_KEY(RADIO "Fec"), fec) != 0 ||
        conf_read_bool(CONF_HERE, nullptr, CONF_KEY(RADIO "Callsign.Enable"), callsign_enable) != 0 ||
        conf_read_int(CONF_HERE, nullptr, CONF_KEY(RADIO "Callsign.Intertime"), &iv) != 0 ||
        conf_read_text(CONF_HERE, nullptr, CONF_KEY(RADIO "Callsign.Message"), message, len) != 0) {
        return -1;
    }
    *interval = static_cast<uint32_t>(iv);
    // *interval is written only when all five reads succeed; Intertime is cast to 32 bits.
    return 0;
}
