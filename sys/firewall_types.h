// Byte layouts of the four firewall blocks: the applied settings kept by the
// firewall, the records the configuration store fills and the web payloads.
// Packed, native little-endian; one definition for every user.
#pragma once
#include <cstdint>

enum : uint32_t {
    FW_LIST_ENTRIES = 20,    // entries held in a list block (black list 0..9, white list 10..19)
    FW_APPLIED_ENTRIES = 10, // only these many are ever applied or compared
    FW_MAC_TEXT_SIZE = 18,
    FW_IP_TEXT_SIZE = 24,
};

// Block selectors, in the block order.
enum : uint32_t {
    FW_PART_SERVICE_PORT = 1,
    FW_PART_ANTI_ATTACK = 2,
    FW_PART_MAC_FILTER = 3,
    FW_PART_PORT_FILTER = 4,
};

// Filter modes; only "on" applies rules.
enum : uint32_t {
    FW_MODE_DISABLE = 0,
    FW_MODE_ON = 1, // black list
    FW_MODE_WHITELIST = 2,
};

// Port filter protocols.
enum : uint32_t {
    FW_PROTO_TCP = 0,
    FW_PROTO_UDP = 1,
    FW_PROTO_BOTH = 2,
};

#pragma pack(push, 1)

// 1. Service ports: 0 closed (a DROP rule exists), non-zero open.
struct fw_service_port {
    uint32_t telnet_enable;
    uint32_t ssh_enable;
    uint32_t ftp_enable;
    uint32_t http_enable;
    uint32_t https_enable;
};

// 2. Anti-attack: the level is only stored; attack_protect non-zero drops ICMP echo requests.
struct fw_anti_attack {
    uint32_t firewall_level;
    uint32_t attack_protect;
};

struct fw_mac_entry {
    uint32_t enable;
    char mac[FW_MAC_TEXT_SIZE]; // "xx:xx:xx:xx:xx:xx", zero terminated
};

// 3. MAC filter.
struct fw_mac_filter {
    uint32_t mode;
    fw_mac_entry entries[FW_LIST_ENTRIES];
};

struct fw_port_entry {
    uint16_t start_port;
    uint16_t end_port;
    uint32_t enable;
    uint32_t protocol;        // FW_PROTO_*
    char ip[FW_IP_TEXT_SIZE]; // source address, zero terminated; empty means any
};

// 4. Port filter.
struct fw_port_filter {
    uint32_t mode;
    fw_port_entry entries[FW_LIST_ENTRIES];
};

// The four blocks in their order.
struct fw_para {
    fw_service_port service_port;
    fw_anti_attack anti_attack;
    fw_mac_filter mac_filter;
    fw_port_filter port_filter;
};

#pragma pack(pop)

static_assert(sizeof(fw_service_port) == 20, "service port block is 20 bytes");
static_assert(sizeof(fw_anti_attack) == 8, "anti-attack block is 8 bytes");
static_assert(sizeof(fw_mac_entry) == 22, "MAC filter entry is 22 bytes");
static_assert(sizeof(fw_mac_filter) == 444, "MAC filter block is 444 bytes");
static_assert(sizeof(fw_port_entry) == 36, "port filter entry is 36 bytes");
static_assert(sizeof(fw_port_filter) == 724, "port filter block is 724 bytes");
static_assert(sizeof(fw_para) == 1196, "the four blocks are 1196 bytes");
