// Accessors of the network management settings (ModuleList.misc.NetMng):
// alert mails, the protected FTP account, the web server and the direct link.
#include "conf/conf_access.h"
#include "conf/conf_accessors.h"

// Prefix of every NetMng key below; the full paths it builds must match the member names that the
// getters read and the setters write.
#define NETMNG "ModuleList.misc.NetMng."

namespace
{
// Member names the address setter merges; they have to stay spelled like the last steps of the
// three paths that conf_get_mail_alert_addr reads.
const char *const kMailAddrKeys[3] = {"Address_01", "Address_02", "Address_03"};

int read_port(const conf_site &at, const char *path, uint16_t *port)
{
    // A wider stored integer is cut to its low 16 bits, so a stored 70000 reads back as 4464
    // (70000 - 65536).
    json_int_t v = 0;
    if (conf_read_int(at, nullptr, path, &v) != 0) {
        // On a failed read, *port keeps whatever the caller had in it.
        return -1;
    }
    *port = static_cast<uint16_t>(v & 0xFFFF);
    return 0;
}
} // namespace

int conf_get_mail_alert_enable(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    // Any value the bool reader accepts lands in *on; a failed read returns its error unchanged.
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(NETMNG "MailAlertEnable"), on);
}

int conf_set_mail_alert_enable(uint32_t on)
{
    // Any nonzero `on` is stored as true, so 5 reads back as 1.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "MailAlertEnable"), json_boolean(on != 0));
}

// A missing object gives all five flags 1; a missing key reads 0.
int conf_get_mail_alert_ex_enable(uint8_t flags[CONF_MAIL_ALERT_EX_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    json_t *netmng = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.NetMng"));
    // Only a missing NetMng node is an error; a missing ex object below it is not.
    if (netmng == nullptr) {
        return -1;
    }
    json_t *ex = json_object_get(netmng, "MailAlertExEnable");
    // A present value of another type, such as a plain boolean, is treated the same as a missing
    // object.
    if (!json_is_object(ex)) {
        for (uint32_t i = 0; i < CONF_MAIL_ALERT_EX_FLAGS; ++i) {
            flags[i] = 1;
        }
        return 0;
    }
    // Only the first four flags have stored keys; a key that is missing or not true gives 0.
    for (uint32_t i = 0; i < 4; ++i) {
        flags[i] = json_is_true(json_object_get(ex, conf_mail_alert_ex_keys[i])) ? 1 : 0;
    }
    // The fifth flag has no key in the file, so it reads 1 only in the default case above.
    flags[4] = 0;
    return 0;
}

// Replaces the object with the four stored switches.
int conf_set_mail_alert_ex_enable(const uint8_t flags[CONF_MAIL_ALERT_EX_FLAGS])
{
    CONF_NEED(flags != nullptr, "flags");
    // A fresh object, so keys other than the four written here are lost; flags[4] is never stored
    // and reads back as 0.
    json_t *obj = json_object();
    for (uint32_t i = 0; i < 4; ++i) {
        json_object_set_new(obj, conf_mail_alert_ex_keys[i], json_boolean(flags[i] != 0));
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "MailAlertExEnable"), obj);
}

int conf_get_email_config(conf_mail_account *acc)
{
    CONF_NEED(acc != nullptr, "acc");
    json_t *node = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.NetMng.MailUserConfig"));
    // The MailUserConfig object must exist; a missing account reads as an error, not as empty
    // texts.
    if (node == nullptr) {
        return -1;
    }
    // The reads stop at the first failure, so a failing Password still leaves Name already copied
    // into acc.
    if (conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "MailUserConfig.Name"), acc->name, sizeof(acc->name)) != 0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "MailUserConfig.Password"), acc->password,
                       sizeof(acc->password)) != 0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "MailUserConfig.Server"), acc->server, sizeof(acc->server)) !=
            0) {
        return -1;
    }
    return 0;
}

// Replaces the object.
int conf_set_email_config(const conf_mail_account *acc)
{
    CONF_NEED(acc != nullptr, "acc");
    // The three member names must match the last steps of the paths read by conf_get_email_config.
    json_t *obj = conf_fields({{"Name", conf_text_json(acc->name, sizeof(acc->name))},
                               {"Password", conf_text_json(acc->password, sizeof(acc->password))},
                               {"Server", conf_text_json(acc->server, sizeof(acc->server))}});
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "MailUserConfig"), obj);
}

int conf_get_mail_alert_addr(char *addr1, size_t len1, char *addr2, size_t len2, char *addr3, size_t len3)
{
    // All three buffers are checked before anything is read, so a bad third buffer fails without
    // touching the first two.
    CONF_NEED(addr1 != nullptr && len1 > 0 && addr2 != nullptr && len2 > 0 && addr3 != nullptr && len3 > 0,
              "addr1, addr2 or addr3");
    json_t *node = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.NetMng.MailAlertAddress"));
    // Unlike the conf_store setters, this getter and its setter need the MailAlertAddress object
    // to exist already.
    if (node == nullptr) {
        return -1;
    }
    // Short-circuit order: a failure on Address_02 leaves Address_01 already filled.
    if (conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "MailAlertAddress.Address_01"), addr1, len1) != 0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "MailAlertAddress.Address_02"), addr2, len2) != 0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "MailAlertAddress.Address_03"), addr3, len3) != 0) {
        return -1;
    }
    return 0;
}

// Merges the three addresses; a null address is stored as "".
int conf_set_mail_alert_addr(const char *addr1, size_t len1, const char *addr2, size_t len2, const char *addr3,
                             size_t len3)
{
    json_t *node = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.NetMng.MailAlertAddress"));
    if (node == nullptr) {
        return -1;
    }
    json_t *fields = conf_fields({{kMailAddrKeys[0], conf_text_json(addr1, len1)},
                                  {kMailAddrKeys[1], conf_text_json(addr2, len2)},
                                  {kMailAddrKeys[2], conf_text_json(addr3, len3)}});
    // Merging keeps any other members of MailAlertAddress; on failure nothing is committed.
    if (conf_merge(CONF_HERE, node, fields) != 0) {
        return -1;
    }
    // The commit runs only after a successful merge; its result is the setter's result.
    return conf_commit(CONF_HERE);
}

int conf_get_ftp_encrypt(char *name, size_t name_len, char *password, size_t password_len)
{
    CONF_NEED(name != nullptr && name_len > 0 && password != nullptr && password_len > 0, "name or password");
    json_t *node = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.NetMng.FtpEncrypt"));
    if (node == nullptr) {
        return -1;
    }
    // The lower-case member names "name" and "password" must stay in step with the keys
    // conf_set_ftp_encrypt merges.
    if (conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "FtpEncrypt.name"), name, name_len) != 0 ||
        conf_read_text(CONF_HERE, node, CONF_KEY(NETMNG "FtpEncrypt.password"), password, password_len) != 0) {
        return -1;
    }
    return 0;
}

int conf_set_ftp_encrypt(const char *name, size_t name_len, const char *password, size_t password_len)
{
    // Fails with -1 when FtpEncrypt is absent, instead of creating it.
    json_t *node = conf_object(CONF_HERE, CONF_KEY("ModuleList.misc.NetMng.FtpEncrypt"));
    if (node == nullptr) {
        return -1;
    }
    json_t *fields =
        conf_fields({{"name", conf_text_json(name, name_len)}, {"password", conf_text_json(password, password_len)}});
    if (conf_merge(CONF_HERE, node, fields) != 0) {
        return -1;
    }
    // Commit follows the merge, so a failed merge leaves the stored account as it was.
    return conf_commit(CONF_HERE);
}

int conf_get_https_enable(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(NETMNG "HttpsEnable"), on);
}

int conf_set_https_enable(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "HttpsEnable"), json_boolean(on != 0));
}

int conf_get_http_port(uint16_t *port)
{
    CONF_NEED(port != nullptr, "port");
    return read_port(CONF_HERE, NETMNG "HttpPort", port);
}

int conf_set_http_port(uint16_t port)
{
    // A uint16_t always stores as 0..65535, so a stored port reads back unchanged through
    // read_port.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "HttpPort"), json_integer(port));
}

int conf_get_https_port(uint16_t *port)
{
    CONF_NEED(port != nullptr, "port");
    return read_port(CONF_HERE, NETMNG "HttpsPort", port);
}

int conf_set_https_port(uint16_t port)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "HttpsPort"), json_integer(port));
}

int conf_get_eth_direct_enable(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(NETMNG "EthDirectEnable"), on);
}

int conf_set_eth_driect_enable(uint32_t on)
{
    // Same boolean storage as EthDirectEnable's getter expects: nonzero becomes true.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "EthDirectEnable"), json_boolean(on != 0));
}

// An unparsable address reads 0 with success.
int conf_get_eth_direct_ip(uint32_t *addr)
{
    CONF_NEED(addr != nullptr, "addr");
    return conf_read_addr(CONF_HERE, nullptr, CONF_KEY(NETMNG "EthDirectAddress"), addr);
}

int conf_set_eth_direct_ip(uint32_t addr)
{
    char text[16];
    // json_string copies the text, so the stack buffer may go out of scope after the call.
    return conf_store(CONF_HERE, nullptr, CONF_KEY(NETMNG "EthDirectAddress"),
                      json_string(conf_addr_text(addr, text, 16)));
}
