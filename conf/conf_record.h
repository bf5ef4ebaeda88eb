// Record table: the working copy of the record streams and FTP push servers of
// ModuleList.file, loaded once at start-up and written back to the tree by the
// save functions. Requests pass whole stream (208-byte) and server (112-byte)
// records. Text fields are NUL-padded and may fill their field without a
// terminator; they are always read within the field's width.
#pragma once
#include <cstddef>
#include <cstdint>

enum : uint32_t {
    CONF_RECORD_STREAM_MAX = 8,
    CONF_RECORD_FTP_MAX = 3,
    CONF_RECORD_TEXT_LEN = 20, // version, base name and number, FTP texts, Rinex version
    CONF_RECORD_NAME_LEN = 21, // stream name, marker, observer, agency
    CONF_RECORD_TIME_LEN_MIN = 10,
    CONF_RECORD_TIME_LEN_MAX = 1440,
};

#define CONF_RECORD_VERSION "1401"

struct conf_record_stream {
    uint32_t recordId;
    uint32_t ftpPushChannel;
    uint32_t recordMethod;
    uint32_t reserved;
    uint32_t autoOpen; // "auto"
    uint32_t timerDayOpen;
    uint32_t timerOpen;
    uint32_t startTimeYear;
    uint32_t startTimeMonth;
    uint32_t startTimeDay;
    uint32_t startTimeHour;
    uint32_t startTimeMin;
    uint32_t recordTimeLen;
    uint32_t memSize;
    uint32_t rolling;
    uint32_t storeInternal;
    uint32_t single;
    uint32_t clocksharp;
    uint32_t dataFrequence; // frequency code
    uint32_t recordVTN;
    uint32_t recordVTM;
    uint32_t recordVRC;
    uint32_t recordBinex;
    uint32_t recordRinex;
    uint32_t recordRinexD;
    float recordHigh;
    char rinex_version[CONF_RECORD_TEXT_LEN];
    char recordName[CONF_RECORD_NAME_LEN];
    char markerName[CONF_RECORD_NAME_LEN];
    char obsName[CONF_RECORD_NAME_LEN];
    char agencyName[CONF_RECORD_NAME_LEN];
};
static_assert(sizeof(conf_record_stream) == 208, "a record stream is 208 bytes");
static_assert(offsetof(conf_record_stream, recordHigh) == 100);
static_assert(offsetof(conf_record_stream, rinex_version) == 104);
static_assert(offsetof(conf_record_stream, recordName) == 124);
static_assert(offsetof(conf_record_stream, agencyName) == 187);

struct conf_ftp_server {
    uint32_t Index;
    char Description[CONF_RECORD_TEXT_LEN];
    uint32_t IP; // network order
    uint32_t Port;
    char Directory[CONF_RECORD_TEXT_LEN];
    char UserName[CONF_RECORD_TEXT_LEN];
    char UserPasswd[CONF_RECORD_TEXT_LEN];
    char LocalDir[CONF_RECORD_TEXT_LEN];
};
static_assert(sizeof(conf_ftp_server) == 112, "an FTP push server is 112 bytes");
static_assert(offsetof(conf_ftp_server, IP) == 24);
static_assert(offsetof(conf_ftp_server, Directory) == 32);

struct conf_record_table {
    uint32_t stream_num; // length of RecordStreamList
    char version[CONF_RECORD_TEXT_LEN];
    char base_name[CONF_RECORD_TEXT_LEN];
    char base_num[CONF_RECORD_TEXT_LEN];
    conf_record_stream stream[CONF_RECORD_STREAM_MAX];
    conf_ftp_server ftp[CONF_RECORD_FTP_MAX];
};

// Frequency names of record streams and subscriptions: "frq_off" 1 .. "frq_60m" 21.
// str_to_frq refuses "frq_auto" and unknown names (9, "frq_1hz"); null gives 1.
uint32_t str_to_frq(const char *name);
// "frq_1hz" for a code outside 1-21.
const char *frq_to_str(uint32_t frq);

// Defaults of stream i (0-based) for the hardware platform.
void record_stream_default(uint32_t i, conf_record_stream *s);

// Start-up load of the table from ModuleList.file, with the upgrade of an
// old-layout node. -1 when the node, RecordStreamList or FtpPushServers is
// missing (the table keeps its defaults or what was loaded).
int mng_config_file_init();

int mng_config_file_save();
int mng_config_file_save_base_info();
int mng_config_file_save_record(uint32_t index); // 0-7
int mng_config_file_save_ftp();

// Base name and number: 20-byte fields.
int conf_get_file_base_info(char *base_name, char *base_num);
int conf_set_file_base_info(const char *base_name, const char *base_num);
// Stream id 1-8. A setter whose save fails restores the stream and gives -1.
int conf_get_record_para(uint32_t id, conf_record_stream *s);
int conf_set_record_para(uint32_t id, const conf_record_stream *s);
int conf_get_record_auto_open(uint32_t id, uint32_t *on);
int conf_set_record_auto_open(uint32_t id, uint32_t on);
// Server index 1-3 in the low 16 bits of `index`.
int conf_get_record_ftp_push_server(uint32_t index, conf_ftp_server *srv);
int conf_set_record_ftp_push_server(uint32_t index, const conf_ftp_server *srv);
// The server of an FTP push channel 1-3 (the same record).
int conf_get_ftp_server(uint32_t channel, conf_ftp_server *srv);
uint32_t conf_get_record_num();

// The whole table (read-only view, for the start-up and the tests).
const conf_record_table *conf_record_table_get();
