// Radio channel plan: the text file "/data/app/conf/radio_channel.cfg" (with
// its copy "radio_channel.back"), the four in-memory tables loaded from it, the
// two plan writers and the mapping of a frequency to a channel number.
//
// File: one channel per line, "<band><number>:<MHz>,<type>" ("L3:421.0000,R"),
// band L (low 0), M (mid 1), H (high 2), type U (0), R (1), S (2), A (3).
// Band tables hold the channels numbered 1-9 whose type is not U, renumbered
// by position; the full list holds every valid line in file order.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

#define CONF_CHANNEL_FILE "/data/app/conf/radio_channel.cfg"
#define CONF_CHANNEL_BACK_FILE "/data/app/conf/radio_channel.back"

enum : uint32_t {
    CONF_CHANNEL_BAND_MAX = 9,       // entries of each band table
    CONF_CHANNEL_FULL_MAX = 50,      // entries of the full list
    CONF_CHANNEL_LOAD_LINES = 89,    // lines read when loading
    CONF_CHANNEL_LIST_LINES = 27,    // lines listed by read_channel_file
    CONF_CHANNEL_NO_LIMIT_MAX = 100, // entries of a frequency list
};

enum : uint8_t {
    CONF_CHANNEL_BAND_LOW = 0,
    CONF_CHANNEL_BAND_MID = 1,
    CONF_CHANNEL_BAND_HIGH = 2,
};

enum : uint8_t {
    CONF_CHANNEL_TYPE_U = 0,
    CONF_CHANNEL_TYPE_R = 1,
    CONF_CHANNEL_TYPE_S = 2,
    CONF_CHANNEL_TYPE_A = 3,
};

// One channel, in the tables and in the compatible plan record (the type
// byte is padded to 12 bytes).
struct conf_radio_channel {
    uint32_t channel;
    float frq; // MHz
    uint8_t type;
    uint8_t pad[3];
};
static_assert(sizeof(conf_radio_channel) == 12, "a channel entry is 12 bytes");

// Compatible plan as the device protocol passes it: counts, then the three
// bands of 9 entries, low first. Channel numbers here are 0-based.
struct conf_channel_plan {
    uint32_t low_num;
    uint32_t mid_num;
    uint32_t high_num;
    conf_radio_channel low[CONF_CHANNEL_BAND_MAX];
    conf_radio_channel mid[CONF_CHANNEL_BAND_MAX];
    conf_radio_channel high[CONF_CHANNEL_BAND_MAX];
};
static_assert(sizeof(conf_channel_plan) == 336, "compatible plan is 336 bytes");

// Frequency list ("no limit" plan): packed 5-byte entries.
#pragma pack(push, 1)
struct conf_channel_frq {
    float frq; // MHz
    uint8_t type;
};
struct conf_channel_list_no_limit {
    uint32_t count; // 1-100
    conf_channel_frq entry[CONF_CHANNEL_NO_LIMIT_MAX];
};
#pragma pack(pop)
static_assert(sizeof(conf_channel_frq) == 5, "frequency list entry is 5 bytes");
static_assert(sizeof(conf_channel_list_no_limit) == 504, "frequency list record is 504 bytes");

// Start-up repair: copies the backup over the channel file when the backup is
// larger than 4 bytes (0); a backup of 4 bytes or less is an error (-1); no
// backup is no error (0).
int check_channel_file();
// Logs the valid channels of the first 27 lines of `path`; changes nothing.
int read_channel_file(const char *path);
// Reloads the four tables from the channel file (or its backup when the file
// is missing or shorter than 5 bytes). -1 with empty tables when neither opens.
int conf_init_channel();
// Loads the tables from an open stream (the body of conf_init_channel).
int conf_channel_load_stream(FILE *fp);

// Copies the band tables (9 entries each) and their counts.
int conf_get_radio_channel_list(conf_radio_channel *high, uint32_t *high_num, conf_radio_channel *mid,
                                uint32_t *mid_num, conf_radio_channel *low, uint32_t *low_num);
// The full list as a frequency list record.
int conf_get_radio_channel_list_no_limit(conf_channel_list_no_limit *list);

// Plan writers. Both refuse a bad record (-1, file and tables untouched),
// replace the channel file in one step, copy it to the backup, set
// Radio.Channel to 0 and reload the tables.
// A band count above 9 or a type code above 3 is refused.
int conf_set_channel_list(const conf_channel_plan *plan);
// Count 1-100; entries are sorted by frequency (ascending) and written from the
// last to the first with one running number; entries outside 410-470 MHz are
// skipped. A type code above 3 is refused.
int conf_set_radio_channel_list_no_limit(const conf_channel_list_no_limit *list);
// Order of two conf_channel_frq by frequency (NaN after every number).
int compare_radio_frq(const void *a, const void *b);

// Stores Radio.Frequence.RadioFrequence ("%.4f") and the matching channel in
// Radio.Channel (0 when no channel matches).
int conf_set_radio_frequence(float frq);
int conf_get_radio_frequence(float *frq);
