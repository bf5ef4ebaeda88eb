// Accessors of the data-stream module's ports and datalinks
// (ModuleList.dsm): serial baud rates, TCP clients, the rover's RTK datalink,
// the configured links, the link mode and the network data servers, with the
// manager's in-memory copy of the links' addresses and of the servers.
#include <cstring>
#include <string>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
#include "framework/vt_common.h"

// The same literal prefix as in the cloud accessors; DSM "Link[]" names the schema rows of link
// entries.
#define DSM "ModuleList.dsm."

namespace
{
// In-memory copies indexed by link number. refresh_link_mem fills a slot after a successful read
// or write, and the static array starts zeroed, so a slot has valid 0 until then.
conf_link_mem g_link_mem[CONF_LINK_MEM_MAX];
// Copies of the network servers, indexed by ServerId and filled by refresh_netserver_mem.
conf_netserver_mem g_netserver_mem[CONF_NETSERVER_MAX];

// conf_get_com_baud reports this value when the Com array is missing.
const uint32_t kComDefaultBaud = 115200;

// An RTK server entry: an element of RTK.Type (by TypeID) or of Link (by LinkId).
struct server_entry {
    // A pointer into the tree, not owned. It is nullptr when the lookup failed, and every helper
    // checks that first.
    json_t *node;
    // Kept even when node is nullptr, so log messages can still name the array.
    const char *rows; // schema rows of its keys: DSM "RTK.Type[]" or DSM "Link[]"
};

// Builds the schema path of a key under the entry: for a link entry, "IpAddress.Port" gives
// "ModuleList.dsm.Link[].IpAddress.Port".
std::string row(const server_entry &e, const char *key)
{
    return std::string(e.rows) + "." + key;
}

// An array of the dsm node, logged when missing.
json_t *array_at(const conf_site &at, const char *key)
{
    json_t *module = conf_object(at, CONF_KEY("ModuleList.dsm"));
    if (module == nullptr) {
        return nullptr;
    }
    // A key that is present but not an array is logged and treated as missing.
    json_t *array = json_object_get(module, key);
    if (!json_is_array(array)) {
        conf_log(at, "Can't find %s node in  dsm node !!!\n", key);
        return nullptr;
    }
    return array;
}

// The RTK entry of a type code (1-6; any other code addresses code 2).
server_entry rtk_entry(const conf_site &at, uint32_t type)
{
    // Codes out of range, including 0 and 7, are redirected to 2, so reads and writes for them
    // reach code 2's entry.
    if (type < 1 || type > 6) {
        type = 2;
    }
    server_entry e{nullptr, DSM "RTK.Type[]"};
    json_t *rtk = conf_object(at, CONF_KEY(DSM "RTK"));
    if (rtk == nullptr) {
        return e;
    }
    // TypeID is zero-based here, so code 3 is looked up as TypeID 2.
    e.node = conf_array_entry(json_object_get(rtk, "Type"), "TypeID", type - 1);
    if (e.node == nullptr) {
        conf_log(at, "Can't find RTK type( %u ) in configure\n", type);
    }
    return e;
}

server_entry link_entry(const conf_site &at, uint32_t link)
{
    server_entry e{nullptr, DSM "Link[]"};
    json_t *links = array_at(at, "Link");
    if (links == nullptr) {
        return e;
    }
    // LinkId is matched against the link number as given, without the offset that RTK types use.
    e.node = conf_array_entry(links, "LinkId", link);
    if (e.node == nullptr) {
        conf_log(at, "Can't find link( %u ) in configure\n", link);
    }
    return e;
}

// A member object of an entry ("IpAddress", "Account"), created empty when
// missing so that a setter can merge into it.
json_t *member_object(json_t *entry, const char *key, bool create)
{
    json_t *obj = json_object_get(entry, key);
    // A member is created only when the key is absent; a key holding a value that is not an object
    // is refused by both readers and setters.
    if (obj == nullptr && create) {
        obj = json_object();
        // If json_object() failed, json_object_set_new rejects the null value, so nullptr is
        // returned here as well.
        if (json_object_set_new(entry, key, obj) != 0) {
            return nullptr;
        }
    }
    return json_is_object(obj) ? obj : nullptr;
}

int get_ip_info(const conf_site &at, const server_entry &e, uint32_t *ip, uint32_t *port, uint32_t *is_host, char *host,
                size_t host_len)
{
    if (e.node == nullptr) {
        return -1;
    }
    // Readers pass false so that a lookup never adds an empty member to the tree.
    json_t *addr = member_object(e.node, "IpAddress", false);
    if (addr == nullptr) {
        conf_log(at, "Can't find IpAddress in %s\n", e.rows);
        return -1;
    }
    json_int_t p = 0;
    if (conf_read_text(at, addr, row(e, "IpAddress.IP").c_str(), host, host_len) != 0 ||
        conf_read_int(at, addr, row(e, "IpAddress.Port").c_str(), &p) != 0) {
        return -1;
    }
    *port = static_cast<uint32_t>(p);
    if (is_ipv4_text_form_valid(host) && conf_parse_addr(host, ip) == 0) {
        *is_host = 0;
    } else {
        *is_host = 1;
        *ip = 0;
    }
    return 0;
}

// A host name is stored verbatim when is_host is 1 and one is given, else the
// address in dotted form.
int set_ip_info(const conf_site &at, const server_entry &e, uint32_t ip, uint32_t port, uint32_t is_host,
                const char *host, size_t host_len)
{
    if (e.node == nullptr) {
        return -1;
    }
    // 16 bytes hold the longest dotted address: 15 characters plus the terminator.
    char dotted[16];
    json_t *text = is_host == 1 && host != nullptr && host_len > 0 ? conf_text_json(host, host_len)
                                                                   : json_string(conf_addr_text(ip, dotted, 16));
    // The fields are built before member_object, so a failed build does not leave an empty
    // IpAddress in the entry.
    json_t *fields = conf_fields({{"IP", text}, {"Port", json_integer(port)}});
    json_t *addr = fields != nullptr ? member_object(e.node, "IpAddress", true) : nullptr;
    if (addr == nullptr) {
        json_decref(fields);
        conf_log(at, "update IpAddress failure\n");
        return -1;
    }
    // The fields are merged into the existing member rather than replacing it.
    if (conf_merge(at, addr, fields) != 0) {
        return -1;
    }
    // The tree is committed only after the merge succeeds.
    return conf_commit(at);
}

int get_data_source(const conf_site &at, const server_entry &e, char *source, size_t len)
{
    if (e.node == nullptr) {
        return -1;
    }
    // DataSource sits directly under the entry, so e.node is the parent it is read from.
    return conf_read_text(at, e.node, row(e, "DataSource").c_str(), source, len);
}

int set_data_source(const conf_site &at, const server_entry &e, const char *source, size_t len)
{
    if (e.node == nullptr) {
        return -1;
    }
    return conf_store(at, e.node, row(e, "DataSource").c_str(), conf_text_json(source, len));
}

int get_account(const conf_site &at, const server_entry &e, char *name, size_t name_len, char *password,
                size_t password_len)
{
    if (e.node == nullptr) {
        return -1;
    }
    json_t *acc = member_object(e.node, "Account", false);
    if (acc == nullptr) {
        conf_log(at, "Can't find Account in %s\n", e.rows);
        return -1;
    }
    // name is already filled when the password read is the one that fails.
    if (conf_read_text(at, acc, row(e, "Account.Name").c_str(), name, name_len) != 0 ||
        conf_read_text(at, acc, row(e, "Account.Password").c_str(), password, password_len) != 0) {
        return -1;
    }
    return 0;
}

int set_account(const conf_site &at, const server_entry &e, const char *name, size_t name_len, const char *password,
                size_t password_len)
{
    if (e.node == nullptr) {
        return -1;
    }
    // Uses the same build-first order as set_ip_info, so a failed build creates no empty Account.
    json_t *fields =
        conf_fields({{"Name", conf_text_json(name, name_len)}, {"Password", conf_text_json(password, password_len)}});
    json_t *acc = fields != nullptr ? member_object(e.node, "Account", true) : nullptr;
    if (acc == nullptr) {
        json_decref(fields);
        conf_log(at, "update Account failure\n");
        return -1;
    }
    if (conf_merge(at, acc, fields) != 0) {
        return -1;
    }
    return conf_commit(at);
}

void refresh_link_mem(uint32_t link, uint32_t ip, uint32_t port, uint32_t is_host, const char *host)
{
    // A link number beyond the table is skipped silently, and the caller still reports success.
    if (link >= CONF_LINK_MEM_MAX) {
        return;
    }
    conf_link_mem &m = g_link_mem[link];
    m.valid = 1;
    m.ip = ip;
    m.port = port;
    m.is_host = is_host;
    conf_copy_text(m.host, sizeof(m.host), host);
}

void refresh_netserver_mem(uint32_t id, uint32_t auto_open, uint32_t type, uint32_t port, const char *name,
                           const char *password, const char *source)
{
    // A ServerId beyond the table is skipped; conf_set_neterver refuses such ids earlier.
    if (id >= CONF_NETSERVER_MAX) {
        return;
    }
    conf_netserver_mem &m = g_netserver_mem[id];
    m.valid = 1;
    m.auto_open = auto_open;
    m.type = type;
    m.port = port;
    conf_copy_text(m.name, sizeof(m.name), name);
    conf_copy_text(m.password, sizeof(m.password), password);
    conf_copy_text(m.source, sizeof(m.source), source);
}
} // namespace

// --- serial ports and TCP clients ----------------------------------------------------

// No entry for the port: success with *baud unchanged. No Com node: 115200, -1.
int conf_get_com_baud(uint32_t index, uint32_t *baud)
{
    CONF_NEED(baud != nullptr, "baud");
    json_t *com = array_at(CONF_HERE, "Com");
    if (com == nullptr) {
        *baud = kComDefaultBaud;
        return -1;
    }
    // The entry is found by its Index key, not by its position in the array.
    json_t *entry = conf_array_entry(com, "Index", index);
    if (entry == nullptr) {
        return 0;
    }
    json_int_t v = 0;
    // The json_int_t value is cast to uint32_t without a range check.
    if (conf_read_int(CONF_HERE, entry, CONF_KEY(DSM "Com[].BaudRate"), &v) != 0) {
        return -1;
    }
    *baud = static_cast<uint32_t>(v);
    return 0;
}

// 1 (not -1) when no entry has the port's index.
int conf_set_com_baud(uint32_t index, uint32_t baud)
{
    json_t *com = array_at(CONF_HERE, "Com");
    if (com == nullptr) {
        return -1;
    }
    json_t *entry = conf_array_entry(com, "Index", index);
    if (entry == nullptr) {
        CONF_ERR("COM( %d ) not found in configure\n", static_cast<int>(index));
        // Returning 1 lets a caller tell an unknown port apart from a missing array or a failed
        // store, which both give -1.
        return 1;
    }
    return conf_store(CONF_HERE, entry, CONF_KEY(DSM "Com[].BaudRate"), json_integer(baud));
}

// A missing TcpClient node reads zeros; an I/O id no entry has reads zeros and fails.
int conf_get_tcp_client(uint32_t io_id, uint32_t *ip, uint32_t *port, uint32_t *udp)
{
    CONF_NEED(ip != nullptr && port != nullptr && udp != nullptr, "ip, port or udp");
    *ip = 0;
    *port = 0;
    *udp = 0;
    // The outputs were zeroed above, so the early returns below report 0, 0 and 0.
    json_t *dsm = conf_object(CONF_HERE, CONF_KEY("ModuleList.dsm"));
    if (dsm == nullptr) {
        return -1;
    }
    // Looked up directly rather than through array_at, so a missing TcpClient is neither logged
    // nor an error.
    json_t *list = json_object_get(dsm, "TcpClient");
    if (list == nullptr) {
        return 0;
    }
    json_t *entry = conf_array_entry(list, "IO_ID", io_id);
    if (entry == nullptr) {
        CONF_ERR("TcpClient( %d ) not found in configure\n", static_cast<int>(io_id));
        return -1;
    }
    json_int_t p = 0;
    // conf_read_addr turns the stored IP_Addr into ip. A later failing read leaves port at 0.
    if (conf_read_addr(CONF_HERE, entry, CONF_KEY(DSM "TcpClient[].IP_Addr"), ip) != 0 ||
        conf_read_int(CONF_HERE, entry, CONF_KEY(DSM "TcpClient[].IP_Port"), &p) != 0 ||
        conf_read_bool(CONF_HERE, entry, CONF_KEY(DSM "TcpClient[].UDP_Flag"), udp) != 0) {
        return -1;
    }
    *port = static_cast<uint32_t>(p);
    return 0;
}

int conf_set_tcp_client(uint32_t io_id, uint32_t ip, uint32_t port, uint32_t udp)
{
    // Unlike the getter, this fails and logs when the TcpClient array is missing.
    json_t *list = array_at(CONF_HERE, "TcpClient");
    if (list == nullptr) {
        return -1;
    }
    json_t *entry = conf_array_entry(list, "IO_ID", io_id);
    if (entry == nullptr) {
        CONF_ERR("TcpClient( %d ) not found in configure\n", static_cast<int>(io_id));
        return -1;
    }
    char dotted[16];
    // The address is stored as dotted text, the form that conf_read_addr reads back.
    json_t *fields = conf_fields({{"IP_Addr", json_string(conf_addr_text(ip, dotted, sizeof(dotted)))},
                                  {"IP_Port", json_integer(port)},
                                  {"UDP_Flag", json_boolean(udp != 0)}});
    // The merge keeps IO_ID and any other keys of the entry.
    if (conf_merge(CONF_HERE, entry, fields) != 0) {
        return -1;
    }
    return conf_commit(CONF_HERE);
}

// --- RTK ------------------------------------------------------------------------------

// TypeIndex n is code n + 1; a missing TypeIndex reads code 2.
int conf_get_rtk_type(uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    json_int_t n = 0;
    if (conf_read_int(CONF_HERE, nullptr, CONF_KEY(DSM "RTK.TypeIndex"), &n) != 0) {
        return -1;
    }
    // Only 0 to 5 map onto codes 1 to 6; for example, TypeIndex 2 reads as code 3.
    if (n < 0 || n > 5) {
        CONF_ERR("RTK TypeIndex( %lld ) not valid\n", static_cast<long long>(n));
        return -1;
    }
    *code = static_cast<uint32_t>(n + 1);
    return 0;
}

int conf_set_rtk_type(uint32_t code)
{
    // The code is checked against the enum names before anything is stored, and code 1 is stored
    // as TypeIndex 0.
    if (conf_enum_name(conf_enum_rtk_server_type, static_cast<int>(code)) == nullptr) {
        CONF_ERR("uRtkType( %d ) is not valid value\n", static_cast<int>(code));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "RTK.TypeIndex"), json_integer(code - 1));
}

int conf_get_rtk_auto_open(uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    return conf_read_bool(CONF_HERE, nullptr, CONF_KEY(DSM "RTK.AutoOpen"), on);
}

int conf_set_rtk_auto_open(uint32_t on)
{
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "RTK.AutoOpen"), json_boolean(on != 0));
}

int conf_get_rtk_ip_info(uint32_t type, uint32_t *ip, uint32_t *port, uint32_t *is_host, char *host, size_t host_len)
{
    CONF_NEED(ip != nullptr && port != nullptr && is_host != nullptr && host != nullptr && host_len > 0,
              "ip, port, is_host or host");
    // rtk_entry sends an out-of-range type to code 2 before the read.
    return get_ip_info(CONF_HERE, rtk_entry(CONF_HERE, type), ip, port, is_host, host, host_len);
}

int conf_set_rtk_ip_info(uint32_t type, uint32_t ip, uint32_t port, uint32_t is_host, const char *host, size_t host_len)
{
    // If no entry is found, set_ip_info returns -1 and stores nothing.
    return set_ip_info(CONF_HERE, rtk_entry(CONF_HERE, type), ip, port, is_host, host, host_len);
}

int conf_get_rtk_data_source(uint32_t type, char *source, size_t len)
{
    CONF_NEED(source != nullptr && len > 0, "source");
    return get_data_source(CONF_HERE, rtk_entry(CONF_HERE, type), source, len);
}

int conf_set_rtk_data_source(uint32_t type, const char *source, size_t len)
{
    return set_data_source(CONF_HERE, rtk_entry(CONF_HERE, type), source, len);
}

int conf_get_rtk_account(uint32_t type, char *name, size_t name_len, char *password, size_t password_len)
{
    CONF_NEED(name != nullptr && name_len > 0 && password != nullptr && password_len > 0, "name or password");
    return get_account(CONF_HERE, rtk_entry(CONF_HERE, type), name, name_len, password, password_len);
}

int conf_set_rtk_account(uint32_t type, const char *name, size_t name_len, const char *password, size_t password_len)
{
    return set_account(CONF_HERE, rtk_entry(CONF_HERE, type), name, name_len, password, password_len);
}

// --- links ------------------------------------------------------------------------------

int conf_get_link_num(uint32_t *num)
{
    CONF_NEED(num != nullptr, "num");
    json_t *links = array_at(CONF_HERE, "Link");
    if (links == nullptr) {
        return -1;
    }
    *num = static_cast<uint32_t>(json_array_size(links));
    return 0;
}

int conf_get_link_server_type(uint32_t link, uint32_t *code)
{
    CONF_NEED(code != nullptr, "code");
    server_entry e = link_entry(CONF_HERE, link);
    if (e.node == nullptr) {
        return -1;
    }
    // conf_read_enum turns the stored name back into its code.
    return conf_read_enum(CONF_HERE, e.node, CONF_KEY(DSM "Link[].ServerType"), code);
}

int conf_set_link_server_type(uint32_t link, uint32_t uLinkServerType)
{
    // The code is checked before the link lookup, so an invalid code fails even for an existing
    // link.
    const char *name = conf_enum_name(conf_enum_link_server_type, static_cast<int>(uLinkServerType));
    if (name == nullptr) {
        CONF_ERR("uLinkServerType( %d ) is not valid value\n", static_cast<int>(uLinkServerType));
        return -1;
    }
    server_entry e = link_entry(CONF_HERE, link);
    if (e.node == nullptr) {
        return -1;
    }
    // The enum name is stored, not the numeric code.
    return conf_store(CONF_HERE, e.node, CONF_KEY(DSM "Link[].ServerType"), json_string(name));
}

int conf_get_link_auto_open(uint32_t link, uint32_t *on)
{
    CONF_NEED(on != nullptr, "on");
    server_entry e = link_entry(CONF_HERE, link);
    if (e.node == nullptr) {
        return -1;
    }
    return conf_read_bool(CONF_HERE, e.node, CONF_KEY(DSM "Link[].AutoOpen"), on);
}

int conf_set_link_auto_open(uint32_t link, uint32_t on)
{
    server_entry e = link_entry(CONF_HERE, link);
    if (e.node == nullptr) {
        return -1;
    }
    return conf_store(CONF_HERE, e.node, CONF_KEY(DSM "Link[].AutoOpen"), json_boolean(on != 0));
}

int conf_get_link_ip_info(uint32_t link, uint32_t *ip, uint32_t *port, uint32_t *is_host, char *host, size_t host_len)
{
    CONF_NEED(ip != nullptr && port != nullptr && is_host != nullptr && host != nullptr && host_len > 0,
              "ip, port, is_host or host");
    // On success the in-memory copy is updated too, so a plain read also refreshes
    // conf_link_mem_get.
    if (get_ip_info(CONF_HERE, link_entry(CONF_HERE, link), ip, port, is_host, host, host_len) != 0) {
        return -1;
    }
    refresh_link_mem(link, *ip, *port, *is_host, host);
    return 0;
}

int conf_set_link_ip_info(uint32_t link, uint32_t ip, uint32_t port, uint32_t is_host, const char *host,
                          size_t host_len)
{
    if (set_ip_info(CONF_HERE, link_entry(CONF_HERE, link), ip, port, is_host, host, host_len) != 0) {
        return -1;
    }
    // The entry is read back instead of copied from the arguments, so the copy matches the stored
    // form. For example, is_host 1 with host nullptr stores the dotted ip, which reads back as
    // is_host 0.
    char text[CONF_MEM_TEXT_SIZE];
    uint32_t a = 0;
    uint32_t p = 0;
    uint32_t h = 0;
    // Refresh the copy from what was stored.
    if (get_ip_info(CONF_HERE, link_entry(CONF_HERE, link), &a, &p, &h, text, sizeof(text)) == 0) {
        refresh_link_mem(link, a, p, h, text);
    }
    // Returns 0 once the store succeeded, even if the read-back fails; the copy then keeps its
    // previous contents.
    return 0;
}

int conf_get_link_data_source(uint32_t link, char *source, size_t len)
{
    CONF_NEED(source != nullptr && len > 0, "source");
    return get_data_source(CONF_HERE, link_entry(CONF_HERE, link), source, len);
}

int conf_set_link_data_source(uint32_t link, const char *source, size_t len)
{
    return set_data_source(CONF_HERE, link_entry(CONF_HERE, link), source, len);
}

int conf_get_link_account(uint32_t link, char *name, size_t name_len, char *password, size_t password_len)
{
    CONF_NEED(name != nullptr && name_len > 0 && password != nullptr && password_len > 0, "name or password");
    return get_account(CONF_HERE, link_entry(CONF_HERE, link), name, name_len, password, password_len);
}

int conf_set_link_account(uint32_t link, const char *name, size_t name_len, const char *password, size_t password_len)
{
    return set_account(CONF_HERE, link_entry(CONF_HERE, link), name, name_len, password, password_len);
}

int conf_get_link_mode(uint32_t *mode)
{
    CONF_NEED(mode != nullptr, "mode");
    // LinkMode is stored as an enum name, and conf_read_enum returns its code.
    return conf_read_enum(CONF_HERE, nullptr, CONF_KEY(DSM "LinkMode"), mode);
}

int conf_set_link_mode(uint32_t uLinkMode)
{
    // The mode is checked before storing, so an unknown mode leaves LinkMode unchanged.
    const char *name = conf_enum_name(conf_enum_link_mode, static_cast<int>(uLinkMode));
    if (name == nullptr) {
        CONF_ERR("uLinkMode( %d ) is not valid value\n", static_cast<int>(uLinkMode));
        return -1;
    }
    return conf_store(CONF_HERE, nullptr, CONF_KEY(DSM "LinkMode"), json_string(name));
}

// Link 0 becomes the rover's RTK datalink: its type, auto-open, address, data
// source and account go into the RTK entry of that type. Everything is read
// and checked before the first change.
int conf_save_link_as_rtk()
{
    uint32_t type = 0;
    uint32_t auto_open = 0;
    uint32_t ip = 0;
    uint32_t port = 0;
    uint32_t is_host = 0;
    // The same buffer sizes are passed to the reads below and again to the RTK setters.
    char host[128];
    char source[128];
    char name[64];
    char password[64];
    // Reading link 0's address also refreshes its in-memory copy.
    if (conf_get_link_server_type(0, &type) != 0 || conf_get_link_auto_open(0, &auto_open) != 0 ||
        conf_get_link_ip_info(0, &ip, &port, &is_host, host, sizeof(host)) != 0 ||
        conf_get_link_data_source(0, source, sizeof(source)) != 0 ||
        conf_get_link_account(0, name, sizeof(name), password, sizeof(password)) != 0) {
        CONF_ERR("read link( 0 ) failure\n");
        return -1;
    }
    // The link's server-type code must also name an RTK type that has an entry. Without this
    // check, rtk_entry would silently redirect an unknown code to code 2.
    if (conf_enum_name(conf_enum_rtk_server_type, static_cast<int>(type)) == nullptr ||
        rtk_entry(CONF_HERE, type).node == nullptr) {
        CONF_ERR("link( 0 ) server type( %u ) has no RTK entry\n", type);
        return -1;
    }
    // The setters run in order, and the first one that fails stops the rest and gives -1.
    if (conf_set_rtk_type(type) != 0 || conf_set_rtk_auto_open(auto_open) != 0 ||
        conf_set_rtk_ip_info(type, ip, port, is_host, host, sizeof(host)) != 0 ||
        conf_set_rtk_data_source(type, source, sizeof(source)) != 0 ||
        conf_set_rtk_account(type, name, sizeof(name), password, sizeof(password)) != 0) {
        return -1;
    }
    return 0;
}

// --- network data servers ------------------------------------------------------------------

int conf_get_neterver(uint32_t id, uint32_t *auto_open, uint32_t *type, uint32_t *port, char *name, size_t name_len,
                      char *password, size_t password_len, char *source, size_t source_len)
{
    CONF_NEED(auto_open != nullptr && type != nullptr && port != nullptr && name != nullptr && name_len > 0 &&
                  password != nullptr && password_len > 0 && source != nullptr && source_len > 0,
              "auto_open, type, port, name, password or source");
    json_t *list = array_at(CONF_HERE, "NetServer");
    if (list == nullptr) {
        return -1;
    }
    // The entry is found by its ServerId key, not by its position in the array.
    json_t *entry = conf_array_entry(list, "ServerId", id);
    if (entry == nullptr) {
        CONF_ERR("NetServer( %d ) not found in configure\n", static_cast<int>(id));
        return -1;
    }
    json_int_t p = 0;
    // Account is fetched first so that its absence can be logged on its own.
    json_t *acc = json_object_get(entry, "Account");
    if (conf_read_bool(CONF_HERE, entry, CONF_KEY(DSM "NetServer[].AutoOpen"), auto_open) != 0 ||
        conf_read_enum(CONF_HERE, entry, CONF_KEY(DSM "NetServer[].ServerType"), type) != 0 ||
        conf_read_int(CONF_HERE, entry, CONF_KEY(DSM "NetServer[].Port"), &p) != 0 ||
        conf_read_text(CONF_HERE, entry, CONF_KEY(DSM "NetServer[].DataSource"), source, source_len) != 0 ||
        !json_is_object(acc) ||
        conf_read_text(CONF_HERE, acc, CONF_KEY(DSM "NetServer[].Account.Name"), name, name_len) != 0 ||
        conf_read_text(CONF_HERE, acc, CONF_KEY(DSM "NetServer[].Account.Password"), password, password_len) != 0) {
        // Only a missing Account is logged here; other read failures return without a message from
        // this function.
        if (!json_is_object(acc)) {
            CONF_ERR("Can't find Account in NetServer( %d )\n", static_cast<int>(id));
        }
        return -1;
    }
    *port = static_cast<uint32_t>(p & 0xFFFF);
    // Port is masked to 16 bits, so 70000 becomes 4464, and the copy gets the masked value.
    refresh_netserver_mem(id, *auto_open, *type, *port, name, password, source);
    return 0;
}

// Packs the whole entry and merges it only into the keys the entry already has.
int conf_set_neterver(uint32_t uServerId, uint32_t auto_open, uint32_t uServerType, uint32_t port, const char *name,
                      size_t name_len, const char *password, size_t password_len, const char *source, size_t source_len)
{
    // The id is checked against the memory table size before any lookup.
    if (uServerId >= CONF_NETSERVER_MAX) {
        CONF_ERR("uServerId( %d ) not in valid range\n", static_cast<int>(uServerId));
        return -1;
    }
    const char *type = conf_enum_name(conf_enum_net_server_type, static_cast<int>(uServerType));
    if (type == nullptr) {
        CONF_ERR("uServerTYpe( %d ) is invalid\n", static_cast<int>(uServerType));
        return -1;
    }
    json_t *list = array_at(CONF_HERE, "NetServer");
    if (list == nullptr) {
        return -1;
    }
    json_t *entry = conf_array_entry(list, "ServerId", uServerId);
    if (entry == nullptr) {
        CONF_ERR("NetServer( %d ) not found in configure\n", static_cast<int>(uServerId));
        return -1;
    }
    // ServerId is included so that the rewrite keeps the entry's own id.
    json_t *fields = conf_fields({{"ServerId", json_integer(uServerId)},
                                  {"ServerType", json_string(type)},
                                  {"AutoOpen", json_boolean(auto_open != 0)},
                                  {"Port", json_integer(port & 0xFFFF)},
                                  {"DataSource", conf_text_json(source, source_len)},
                                  {"Account", conf_fields({{"Name", conf_text_json(name, name_len)},
                                                           {"Password", conf_text_json(password, password_len)}})}});
    // json_object_update_existing changes only keys the entry already has and never adds new ones.
    // Account replaces the old account object as a whole. It takes its own references, so fields
    // is released right after.
    int rc = fields != nullptr ? json_object_update_existing(entry, fields) : -1;
    json_decref(fields);
    if (rc != 0) {
        CONF_ERR("update NetServer( %d ) failure\n", static_cast<int>(uServerId));
        return -1;
    }
    // The copy gets normalized values: auto_open as 0 or 1, the masked port, and each text cut at
    // its length limit, with "" for a null text. The temporary strings live until
    // refresh_netserver_mem returns.
    refresh_netserver_mem(uServerId, auto_open != 0 ? 1 : 0, uServerType, port & 0xFFFF,
                          name != nullptr ? std::string(name, strnlen(name, name_len)).c_str() : "",
                          password != nullptr ? std::string(password, strnlen(password, password_len)).c_str() : "",
                          source != nullptr ? std::string(source, strnlen(source, source_len)).c_str() : "");
    // The memory copy is updated before the commit, so it holds the new values whatever the commit
    // returns.
    return conf_commit(CONF_HERE);
}

const conf_link_mem *conf_link_mem_get(uint32_t link)
{
    // Returns the slot whatever its valid flag, so the caller must check valid; an index beyond
    // the table gives nullptr.
    return link < CONF_LINK_MEM_MAX ? &g_link_mem[link] : nullptr;
}

const conf_netserver_mem *conf_netserver_mem_get(uint32_t id)
{
    // Returns the slot whatever its valid flag; ids at or beyond CONF_NETSERVER_MAX give nullptr.
    return id < CONF_NETSERVER_MAX ? &g_netserver_mem[id] : nullptr;
}
