// Background workers of the network utilities. Each slow job runs on a
// detached thread on its own slot; the main loop only starts it and polls.
// A poll that reports "done" clears the result, so each result is seen once.
// Starting a worker whose slot is busy returns -1.
#pragma once
#include <cstdint>

#include "sys/net_utils.h"

// Poll codes.
enum : int {
    MW_FTP_PUT_RUNNING = 0x3001,
    MW_FTP_PUT_FAILED = 0x3002,
    MW_MAIL_RUNNING = 0x3011,
    MW_MAIL_FAILED = 0x3012,
    MW_IF_SET_RUNNING = 0x3021,
    MW_IF_SET_FAILED = 0x3022,
    MW_IF_GET_RUNNING = 0x3023,
    MW_IF_GET_FAILED = 0x3024,
    MW_DIRECT_NAT_RUNNING = 0x3031,
    MW_DIRECT_NAT_FAILED = 0x3032,
};

enum : uint32_t {
    MW_MAIL_SLOTS = 6,
};

// Mail slot states.
enum : int {
    MW_MAIL_STATE_FAILED = 0,
    MW_MAIL_STATE_SENT = 1,
    MW_MAIL_STATE_FREE = 2,
    MW_MAIL_STATE_SENDING = 3,
};

#pragma pack(push, 1)

// The six values of an interface, in the order they are applied or read.
enum : int { MW_IF_IP, MW_IF_NETMASK, MW_IF_DNS1, MW_IF_DNS2, MW_IF_MAC, MW_IF_GATEWAY, MW_IF_FIELDS };

struct mw_if_set_record {
    char ifname[NET_TEXT_SIZE];
    uint8_t enable[MW_IF_FIELDS];
    char value[MW_IF_FIELDS][NET_TEXT_SIZE];
};

struct mw_if_get_record {
    char ifname[NET_TEXT_SIZE];
    uint8_t enable[MW_IF_FIELDS];
};

struct mw_if_get_result {
    char value[MW_IF_FIELDS][NET_TEXT_SIZE];
};

// The FTP push record: mode 0 logs in with user and password, any other
// mode uploads without them.
struct ftp_push_record {
    uint32_t mode;
    char user[20];
    char password[20];
    char host[20]; // dotted IPv4
    uint32_t port;
    char remote_dir[256];
    char local_file[256];
};

struct mw_direct_nat_record {
    char wired_ifname[NET_TEXT_SIZE];  // leads to the GNSS board
    char second_ifname[NET_TEXT_SIZE]; // faces the outside
    char board_addr[NET_TEXT_SIZE];    // GNSS board behind the wired interface
    char reserved[10];
};

// One mail, passed by value to a sender slot.
struct mw_mail_record {
    char server[50];
    char from[50]; // also the login user
    char to[50];
    char password[20];
    char subject[50];
    char body[500];
};

#pragma pack(pop)

static_assert(sizeof(mw_if_set_record) == 146, "interface set record is 146 bytes");
static_assert(sizeof(mw_if_get_record) == 26, "interface get record is 26 bytes");
static_assert(sizeof(mw_if_get_result) == 120, "interface get result is 120 bytes");
static_assert(sizeof(ftp_push_record) == 580, "upload record is 580 bytes");
static_assert(sizeof(mw_direct_nat_record) == 70, "direct NAT record is 70 bytes");
static_assert(sizeof(mw_mail_record) == 720, "mail record is 720 bytes");

// Start-up: every slot idle with no result, records cleared, mail slots free.
// Call only while no worker runs.
void mw_net__init();

// Interface set: applies each enabled value in record order; the first failure ends it.
int mw_net__start_if_set(mw_if_set_record rec);
int mw_net__poll_if_set(); // 0 done, MW_IF_SET_RUNNING, MW_IF_SET_FAILED

// Interface get: reads each enabled value; a done poll copies the result out.
int mw_net__start_if_get(mw_if_get_record rec);
int mw_net__poll_if_get(mw_if_get_result *out); // 0 done, MW_IF_GET_RUNNING, MW_IF_GET_FAILED

// FTP upload with the platform's ncftpput.
int mw_net__start_ftp_put(ftp_push_record rec);
int mw_net__poll_ftp_put(); // 0 done, MW_FTP_PUT_RUNNING, MW_FTP_PUT_FAILED

// NAT set-up of the direct Ethernet mode (flushes every firewall table first).
int mw_net__start_direct_nat(mw_direct_nat_record rec);
int mw_net__poll_direct_nat(); // 0 done, MW_DIRECT_NAT_RUNNING, MW_DIRECT_NAT_FAILED

// Mail slots. The mail module supplies the sender: it runs on the slot's
// thread with the slot's record and returns 0 when the mail went out.
// Without a sender every mail fails.
using mw_mail_sender = int (*)(const mw_mail_record &rec);
void mw_net__set_mail_sender(mw_mail_sender fn);
// Takes a free slot and starts its thread: 0 (the slot number in `slot` when
// given), or -1 when all six are busy.
int mw_net__start_send_mail(const mw_mail_record &rec, int *slot = nullptr);
// All slots, in order: a failed slot is freed and gives MW_MAIL_FAILED at once,
// a sending slot gives MW_MAIL_RUNNING at once, a sent slot is freed; else 0.
int mw_net__poll_send_mail();
// One slot: 0 sent (slot freed), MW_MAIL_RUNNING, MW_MAIL_FAILED (slot freed),
// -1 for a slot that is free or out of range.
int mw_net__poll_send_mail_slot(int slot);
