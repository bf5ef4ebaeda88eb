// Radio channel plan: file parsing, the four tables, plan writers and the
// frequency-to-channel mapping.
#include "conf/conf_channel.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "conf/conf_atomic.h"
#include "conf/conf_file.h"
#include "conf/conf_lookup.h"
#include "framework/vt_log.h"
#include "framework/vt_module_ids.h"
#include "framework/vt_path.h"

namespace
{
// letter_code maps a letter to its index here and append_line maps the index back. The order must
// therefore match the band and type enums.
constexpr char kBandLetters[] = {'L', 'M', 'H'};
constexpr char kTypeLetters[] = {'U', 'R', 'S', 'A'};
constexpr uint32_t kBandNum = 3;
constexpr size_t kLineSize = 128;

// Band boundaries of a frequency list (MHz).
constexpr double kLowMin = 410.0;
// Only the low band has an exclusive lower bound: 410.0 is rejected, 430.0 and 450.0 open mid and
// high, and 470.0 is still high.
constexpr double kMidMin = 430.0;
constexpr double kHighMin = 450.0;
constexpr double kHighMax = 470.0;

// Matching window of a frequency against a channel (MHz).
constexpr double kMatchWindow = 0.0001;

// Tables shared by every reader. conf_channel_load_stream rebuilds them from zero, and the getters
// and channel_for_frq read them.
struct channel_tables {
    conf_radio_channel band[kBandNum][CONF_CHANNEL_BAND_MAX];
    uint32_t band_num[kBandNum];
    conf_radio_channel full[CONF_CHANNEL_FULL_MAX];
    uint32_t full_num;
};

channel_tables g_tables;

struct channel_line {
    uint8_t band;
    int32_t number;
    float frq;
    uint8_t type;
};

// The match is case-sensitive, so "l" is not a band letter.
int letter_code(const char *letters, size_t n, char c)
{
    for (size_t i = 0; i < n; ++i) {
        if (letters[i] == c) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// "<band><number>:<frequency>,<type>": the four fields of "%c%d:%f,%c".
bool parse_line(const char *s, channel_line *out)
{
    // Example: "M4:435.5000,S" gives band 1, number 4, frq 435.5 and type 2. Anything after the
    // type letter is ignored, including the "\r" left by the "\r\n" line ends.
    int band = letter_code(kBandLetters, kBandNum, s[0]);
    if (band < 0) {
        return false;
    }
    char *end = nullptr;
    errno = 0;
    long number = std::strtol(s + 1, &end, 10);
    // strtol accepts leading spaces and a sign, so "L-2:..." parses; such a line later lands only
    // in the full list.
    if (end == s + 1 || errno == ERANGE || number < INT32_MIN || number > INT32_MAX || *end != ':') {
        return false;
    }
    const char *f = end + 1;
    float frq = std::strtof(f, &end);
    if (end == f || *end != ',') {
        return false;
    }
    // end[1] is the byte after the comma. When nothing follows, it is the terminator, which
    // matches no letter.
    int type = letter_code(kTypeLetters, sizeof(kTypeLetters), end[1]);
    if (type < 0) {
        return false;
    }
    out->band = static_cast<uint8_t>(band);
    out->number = static_cast<int32_t>(number);
    out->frq = frq;
    out->type = static_cast<uint8_t>(type);
    return true;
}

// One line of at most kLineSize - 1 characters (the rest of a longer line is
// dropped) without its line end; false at the end of the stream.
bool read_line(FILE *fp, char *buf)
{
    size_t n = 0;
    int c = 0;
    // Reading continues to the newline even when the buffer is full, so the next call starts on
    // the next line.
    while ((c = std::fgetc(fp)) != EOF && c != '\n') {
        if (n + 1 < kLineSize) {
            buf[n++] = static_cast<char>(c);
        }
    }
    buf[n] = '\0';
    // A last line without a newline still counts. An empty line returns true with an empty buffer,
    // which parse_line rejects.
    return c != EOF || n > 0;
}

long file_size(const std::string &path)
{
    struct stat st {
    };
    // -1 when stat fails, for example when the file is missing.
    return stat(path.c_str(), &st) == 0 ? static_cast<long>(st.st_size) : -1;
}

// Radio.Channel = 0 after a new plan: the old number may name another channel now.
void reset_radio_channel()
{
    json_t *radio = CONF_SECTION_NODE(VT_MOD_ID_MISC, "Radio");
    if (radio == nullptr) {
        return;
    }
    if (json_object_set_new(radio, "Channel", json_integer(0)) != 0) {
        VT_LOG(VT_LOG_ERROR, "json_object_set radio_obj Channel failure\n");
        return;
    }
    conf_mark_dirty();
}

// Replaces the channel file with `text` in one step, copies it to the backup,
// resets the stored channel and reloads the tables. On a failed write the
// file and the tables stay as they were.
int commit_plan(const std::string &text)
{
    // If the open, write or commit fails, the function returns before the reload, so the previous
    // file and tables remain.
    conf_atomic_file out;
    if (conf_atomic_open(&out, vt_path(CONF_CHANNEL_FILE)) != 0) {
        VT_LOG(VT_LOG_ERROR, "open channel list file err %s\n", CONF_CHANNEL_FILE);
        return -1;
    }
    if (conf_atomic_write(&out, text.data(), text.size()) != 0) {
        conf_atomic_abort(&out);
        VT_LOG(VT_LOG_ERROR, "write channel list file err %s\n", CONF_CHANNEL_FILE);
        return -1;
    }
    if (conf_atomic_commit(&out) != 0) {
        VT_LOG(VT_LOG_ERROR, "write channel list file err %s\n", CONF_CHANNEL_FILE);
        return -1;
    }
    int rc = 0;
    if (copy_file(CONF_CHANNEL_FILE, CONF_CHANNEL_BACK_FILE) != 0) {
        // The backup replaces the file at the next start: without it the new
        // plan would not survive a restart.
        VT_LOG(VT_LOG_ERROR, "copy %s  ---> %s failure\n", CONF_CHANNEL_FILE, CONF_CHANNEL_BACK_FILE);
        rc = -1;
    }
    // The reset and reload run even when the backup copy failed, because the file already holds
    // the new plan; rc still reports the copy failure.
    reset_radio_channel();
    conf_init_channel();
    return rc;
}

void append_line(std::string &text, uint8_t band, uint32_t number, float frq, uint8_t type)
{
    char line[kLineSize];
    // Example: band 0, number 3, 421.0 MHz, type 1 gives "L3:421.0000,R\r\n".
    int n = snprintf(line, sizeof(line), "%c%u:%.4f,%c\r\n", kBandLetters[band], number, static_cast<double>(frq),
                     kTypeLetters[type]);
    if (n > 0) {
        // If snprintf reports truncation, only the sizeof(line) - 1 characters it wrote are
        // appended.
        text.append(line, static_cast<size_t>(n) < sizeof(line) ? static_cast<size_t>(n) : sizeof(line) - 1);
    }
}

// Band of a frequency in a frequency list, or -1 outside 410-470 MHz.
int band_of(float frq)
{
    double f = frq;
    if (f > kLowMin && f < kMidMin) {
        return CONF_CHANNEL_BAND_LOW;
    }
    if (f >= kMidMin && f < kHighMin) {
        return CONF_CHANNEL_BAND_MID;
    }
    if (f >= kHighMin && f <= kHighMax) {
        return CONF_CHANNEL_BAND_HIGH;
    }
    return -1;
}

// The difference is taken in single precision, the window in double.
bool frq_matches(float a, float b)
{
    // The window is exclusive at both ends.
    float d = a - b;
    double dd = d;
    return dd > -kMatchWindow && dd < kMatchWindow;
}

float frq_at(const conf_channel_frq *e)
{
    float f = 0;
    // conf_channel_frq is packed, so frq may be unaligned; copying its bytes avoids a misaligned
    // float read.
    std::memcpy(&f, reinterpret_cast<const uint8_t *>(e) + offsetof(conf_channel_frq, frq), sizeof(f));
    return f;
}

uint32_t channel_for_frq(float frq)
{
    // A band match gives the 1-based position in the first band table holding the frequency. For
    // example, the third mid entry gives 3.
    uint32_t channel = 0;
    bool found = false;
    for (uint32_t b = 0; b < kBandNum && !found; ++b) {
        for (uint32_t i = 0; i < g_tables.band_num[b]; ++i) {
            if (frq_matches(frq, g_tables.band[b][i].frq)) {
                channel = i + 1;
                found = true;
                break;
            }
        }
    }
    // The full list counts the channels a radio can select (type other than
    // U). A U channel has no number: matching one selects no channel rather
    // than the selectable channel before it.
    uint32_t selectable = 0;
    // A match in the full list overrides the band result. With full types R, U, S, the S entry
    // gives 2 and the U entry gives 0.
    for (uint32_t i = 0; i < g_tables.full_num; ++i) {
        bool counted = g_tables.full[i].type != CONF_CHANNEL_TYPE_U;
        if (counted) {
            ++selectable;
        }
        if (frq_matches(frq, g_tables.full[i].frq)) {
            channel = counted ? selectable : 0;
            break;
        }
    }
    // Stays 0 when neither table holds the frequency.
    return channel;
}
} // namespace

int check_channel_file()
{
    long size = file_size(vt_path(CONF_CHANNEL_BACK_FILE));
    if (size < 0) {
        VT_LOG(VT_LOG_WARN, "no radio back file\n");
        return 0;
    }
    // A backup of 1-4 bytes is treated as damaged and is neither logged nor copied.
    if (size <= 4) {
        VT_LOG(VT_LOG_ERROR, "radio back file err\n");
        return -1;
    }
    // The backup is only logged here; parse results do not affect the copy.
    read_channel_file(CONF_CHANNEL_BACK_FILE);
    // The copy replaces the file in one step, so a crash leaves the old or the new plan.
    if (copy_file(CONF_CHANNEL_BACK_FILE, CONF_CHANNEL_FILE) != 0) {
        VT_LOG(VT_LOG_ERROR, "copy %s  ---> %s failure\n", CONF_CHANNEL_BACK_FILE, CONF_CHANNEL_FILE);
    }
    return 0;
}

int read_channel_file(const char *path)
{
    if (path == nullptr) {
        return -1;
    }
    FILE *fp = std::fopen(vt_path(path).c_str(), "re");
    if (fp == nullptr) {
        VT_LOG(VT_LOG_ERROR, "open %s err\n", path);
        return -1;
    }
    char buf[kLineSize];
    // Stops after CONF_CHANNEL_LIST_LINES lines or at end of file. Invalid lines are skipped
    // without a log.
    for (uint32_t n = 0; n < CONF_CHANNEL_LIST_LINES && read_line(fp, buf); ++n) {
        channel_line l{};
        if (parse_line(buf, &l)) {
            VT_LOG(VT_LOG_DEBUG, "==[%c] channel %d fre %8.4lf type %d\n", kBandLetters[l.band], l.number,
                   static_cast<double>(l.frq), l.type);
        }
    }
    std::fclose(fp);
    return 0;
}

int conf_channel_load_stream(FILE *fp)
{
    // The tables are cleared before the null check, so a null stream leaves them empty.
    std::memset(&g_tables, 0, sizeof(g_tables));
    if (fp == nullptr) {
        return -1;
    }
    // Channels 1-9 by band; a later line with the same band and number wins.
    conf_radio_channel slot[kBandNum][CONF_CHANNEL_BAND_MAX + 1] = {};
    bool used[kBandNum][CONF_CHANNEL_BAND_MAX + 1] = {};
    char buf[kLineSize];
    // Invalid lines still count toward CONF_CHANNEL_LOAD_LINES. Loading also stops once the full
    // list reaches CONF_CHANNEL_FULL_MAX.
    for (uint32_t n = 0; n < CONF_CHANNEL_LOAD_LINES && g_tables.full_num < CONF_CHANNEL_FULL_MAX; ++n) {
        if (!read_line(fp, buf)) {
            break;
        }
        channel_line l{};
        if (!parse_line(buf, &l)) {
            VT_LOG(VT_LOG_WARN, "invaild channel\n");
            continue;
        }
        conf_radio_channel e{};
        e.channel = static_cast<uint32_t>(l.number);
        e.frq = l.frq;
        e.type = l.type;
        g_tables.full[g_tables.full_num++] = e;
        VT_LOG(VT_LOG_DEBUG, "==no_limit :%u\n", g_tables.full_num);
        // Only numbers 1-9 claim a band slot. For example, "H12:..." enters the full list alone.
        if (l.number >= 1 && l.number <= static_cast<int32_t>(CONF_CHANNEL_BAND_MAX)) {
            slot[l.band][l.number] = e;
            used[l.band][l.number] = true;
        } else {
            VT_LOG(VT_LOG_DEBUG, "limit channel not fit\n");
        }
    }
    static const char *const kBandNames[] = {"low", "mid", "high"};
    for (uint32_t b = 0; b < kBandNum; ++b) {
        for (uint32_t number = 1; number <= CONF_CHANNEL_BAND_MAX; ++number) {
            // Slots are taken in number order, skipping empty and U slots. So L1, L3 (type U) and
            // L5 become low entries 1 and 2.
            if (!used[b][number] || slot[b][number].type == CONF_CHANNEL_TYPE_U) {
                continue;
            }
            uint32_t pos = g_tables.band_num[b]++;
            g_tables.band[b][pos] = slot[b][number];
            g_tables.band[b][pos].channel = pos + 1;
            VT_LOG(VT_LOG_DEBUG, "====%s channel %u fre %8.4lf type %d\n", kBandNames[b], pos + 1,
                   static_cast<double>(slot[b][number].frq), slot[b][number].type);
        }
    }
    VT_LOG(VT_LOG_INFO, "h %u m %u l %u\n", g_tables.band_num[CONF_CHANNEL_BAND_HIGH],
           g_tables.band_num[CONF_CHANNEL_BAND_MID], g_tables.band_num[CONF_CHANNEL_BAND_LOW]);
    return 0;
}

int conf_init_channel()
{
    std::memset(&g_tables, 0, sizeof(g_tables));
    std::string path = vt_path(CONF_CHANNEL_FILE);
    FILE *fp = std::fopen(path.c_str(), "re");
    // A file shorter than 5 bytes is treated like a missing one; the backup gets no size check
    // here.
    if (fp == nullptr || file_size(path) < 5) {
        if (fp != nullptr) {
            std::fclose(fp);
        }
        VT_LOG(VT_LOG_WARN, "open channel list err %s open back\n", CONF_CHANNEL_FILE);
        fp = std::fopen(vt_path(CONF_CHANNEL_BACK_FILE).c_str(), "re");
        if (fp == nullptr) {
            VT_LOG(VT_LOG_ERROR, "open back channel list err\n");
            return -1;
        }
    }
    int rc = conf_channel_load_stream(fp);
    std::fclose(fp);
    return rc;
}

int conf_get_radio_channel_list(conf_radio_channel *high, uint32_t *high_num, conf_radio_channel *mid,
                                uint32_t *mid_num, conf_radio_channel *low, uint32_t *low_num)
{
    if (high == nullptr || high_num == nullptr || mid == nullptr || mid_num == nullptr || low == nullptr ||
        low_num == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: channel list is null\n");
        return -1;
    }
    // Each copy writes the whole 9-entry band, so each output buffer needs CONF_CHANNEL_BAND_MAX
    // entries. Entries past the count are zero from the load's memset.
    std::memcpy(high, g_tables.band[CONF_CHANNEL_BAND_HIGH], sizeof(g_tables.band[0]));
    std::memcpy(mid, g_tables.band[CONF_CHANNEL_BAND_MID], sizeof(g_tables.band[0]));
    std::memcpy(low, g_tables.band[CONF_CHANNEL_BAND_LOW], sizeof(g_tables.band[0]));
    *high_num = g_tables.band_num[CONF_CHANNEL_BAND_HIGH];
    *mid_num = g_tables.band_num[CONF_CHANNEL_BAND_MID];
    *low_num = g_tables.band_num[CONF_CHANNEL_BAND_LOW];
    return 0;
}

int conf_get_radio_channel_list_no_limit(conf_channel_list_no_limit *list)
{
    if (list == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: list is null\n");
        return -1;
    }
    std::memset(list, 0, sizeof(*list));
    list->count = g_tables.full_num;
    // At most CONF_CHANNEL_FULL_MAX entries exist, fewer than the record's 100, so each one fits.
    // Entries past the count stay zero.
    for (uint32_t i = 0; i < g_tables.full_num; ++i) {
        list->entry[i].frq = g_tables.full[i].frq;
        list->entry[i].type = g_tables.full[i].type;
    }
    return 0;
}

int conf_set_channel_list(const conf_channel_plan *plan)
{
    if (plan == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: plan is null\n");
        return -1;
    }
    const uint32_t nums[kBandNum] = {plan->low_num, plan->mid_num, plan->high_num};
    const conf_radio_channel *bands[kBandNum] = {plan->low, plan->mid, plan->high};
    for (uint32_t b = 0; b < kBandNum; ++b) {
        if (nums[b] > CONF_CHANNEL_BAND_MAX) {
            VT_LOG(VT_LOG_ERROR, "%c channel count( %u ) out of range\n", kBandLetters[b], nums[b]);
            return -1;
        }
        for (uint32_t i = 0; i < nums[b]; ++i) {
            // Every entry is checked before any text is built, so a bad type leaves the file and
            // tables untouched.
            if (bands[b][i].type >= sizeof(kTypeLetters)) {
                VT_LOG(VT_LOG_ERROR, "channel type( %d ) not valid\n", bands[b][i].type);
                return -1;
            }
        }
    }
    std::string text;
    for (uint32_t b = 0; b < kBandNum; ++b) {
        for (uint32_t i = 0; i < nums[b]; ++i) {
            // The plan's 0-based numbers are written 1-based: low-band channel 0 becomes "L1".
            append_line(text, static_cast<uint8_t>(b), bands[b][i].channel + 1, bands[b][i].frq, bands[b][i].type);
        }
    }
    return commit_plan(text);
}

int compare_radio_frq(const void *a, const void *b)
{
    float fa = frq_at(static_cast<const conf_channel_frq *>(a));
    float fb = frq_at(static_cast<const conf_channel_frq *>(b));
    bool na = std::isnan(fa);
    bool nb = std::isnan(fb);
    // NaN values compare equal to each other and after every number, which keeps the order
    // consistent for qsort.
    if (na || nb) {
        return na == nb ? 0 : (na ? 1 : -1);
    }
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

int conf_set_radio_channel_list_no_limit(const conf_channel_list_no_limit *list)
{
    if (list == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: list is null\n");
        return -1;
    }
    uint32_t count = list->count;
    if (count == 0 || count > CONF_CHANNEL_NO_LIMIT_MAX) {
        VT_LOG(VT_LOG_ERROR, "channel_list_no_limit is out of range:%u\n", count);
        return -1;
    }
    conf_channel_frq entry[CONF_CHANNEL_NO_LIMIT_MAX];
    // count was checked to be 100 or less, so the copy fits the local array.
    std::memcpy(entry, list->entry, count * sizeof(conf_channel_frq));
    for (uint32_t i = 0; i < count; ++i) {
        if (entry[i].type >= sizeof(kTypeLetters)) {
            VT_LOG(VT_LOG_ERROR, "channel type( %d ) not valid\n", entry[i].type);
            return -1;
        }
    }
    std::qsort(entry, count, sizeof(conf_channel_frq), compare_radio_frq);
    VT_LOG(VT_LOG_INFO, "set no_limit count :%u\n", count);
    std::string text;
    uint32_t number = 1;
    // The walk goes from the highest frequency down, and only in-band entries take a number.
    // Sorted 420, 435, 460 become H1, M2, L3, and NaN entries fail band_of and are skipped.
    for (uint32_t i = count; i-- > 0;) {
        float frq = frq_at(&entry[i]);
        int band = band_of(frq);
        if (band < 0) {
            continue;
        }
        append_line(text, static_cast<uint8_t>(band), number++, frq, entry[i].type);
    }
    return commit_plan(text);
}

int conf_set_radio_frequence(float frq)
{
    // Non-finite input is refused before anything is stored.
    if (!std::isfinite(frq)) {
        VT_LOG(VT_LOG_ERROR, "frequence( %f ) is invalid\n", static_cast<double>(frq));
        return -1;
    }
    json_t *radio = CONF_SECTION_NODE(VT_MOD_ID_MISC, "Radio");
    if (radio == nullptr) {
        return -1;
    }
    json_t *frequence = json_object_get(radio, "Frequence");
    if (!json_is_object(frequence)) {
        VT_LOG(VT_LOG_ERROR, "Can't find Frequence node in  misc node !!!\n");
        return -1;
    }
    char text[64];
    // Stored as four-decimal text, so 435.5 becomes "435.5000".
    snprintf(text, sizeof(text), "%.4f", static_cast<double>(frq));
    if (json_object_set_new(frequence, "RadioFrequence", json_string(text)) != 0) {
        VT_LOG(VT_LOG_ERROR, "json_object_set RadioFrequence failure\n");
        return -1;
    }
    // The channel comes from the currently loaded tables, so it reflects the last load.
    uint32_t channel = channel_for_frq(frq);
    if (json_object_set_new(radio, "Channel", json_integer(channel)) != 0) {
        VT_LOG(VT_LOG_ERROR, "json_object_set radio_obj Channel failure\n");
        return -1;
    }
    if (conf_mark_dirty() != 0) {
        VT_LOG(VT_LOG_ERROR, "save configure failure\n");
        return -1;
    }
    return 0;
}

int conf_get_radio_frequence(float *frq)
{
    if (frq == nullptr) {
        VT_LOG(VT_LOG_ERROR, "Parameter error: frq is null\n");
        return -1;
    }
    json_t *radio = CONF_SECTION_NODE(VT_MOD_ID_MISC, "Radio");
    if (radio == nullptr) {
        return -1;
    }
    json_t *frequence = json_object_get(radio, "Frequence");
    if (!json_is_object(frequence)) {
        VT_LOG(VT_LOG_ERROR, "Can't find Frequence node in  misc node !!!\n");
        return -1;
    }
    const char *text = json_string_value(json_object_get(frequence, "RadioFrequence"));
    // The value is parsed from the stored four-decimal text, not from the float originally passed
    // in.
    if (text == nullptr || sscanf(text, "%f", frq) != 1) {
        VT_LOG(VT_LOG_ERROR, "Can't find RadioFrequence in Frequence node !!!\n");
        return -1;
    }
    return 0;
}
