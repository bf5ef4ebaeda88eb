/*
 * A small logger driven by a text configuration with [global], [formats] and [rules] sections.
 * zlog_init parses the whole file into a config and installs it only if every line is valid.
 * zlog_get_category hands out one object per name, created on first request. zlog formats the
 * message, then, under the same lock, writes a rendered line for each matching rule to standard
 * output or appends it to the rule's file. zlog_fini drops the config and destroys every category
 * handed out.
 */
#include "framework/zlog.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <sys/time.h>
#include <vector>

#include "framework/vt_path.h"

// zlog_fini resets this along with the categories it frees.
zlog_category_t *g_userlog = nullptr;

namespace
{
struct level_name {
    const char *name;
    int level;
};
// parse_rule matches these names after uppercasing; level_text does the reverse lookup.
constexpr level_name kLevels[] = {
    {"DEBUG", ZLOG_LEVEL_DEBUG}, {"INFO", ZLOG_LEVEL_INFO},   {"NOTICE", ZLOG_LEVEL_NOTICE},
    {"WARN", ZLOG_LEVEL_WARN},   {"ERROR", ZLOG_LEVEL_ERROR}, {"FATAL", ZLOG_LEVEL_FATAL},
};

// A rule with exact set matches only its level. Otherwise it matches its level and any higher one,
// and "*" (level 0) matches every level from 0 up.
struct rule {
    std::string category; // "*" matches every category
    int level;
    bool exact;
    bool to_stdout;
    std::string path; // resolved under the root
    std::string format;
};

struct config {
    std::map<std::string, std::string> formats;
    std::vector<rule> rules;
};

// This lock guards g_cfg and g_categories. zlog keeps it held while writing, so lines from
// different threads never interleave.
std::mutex g_lock;
std::unique_ptr<config> g_cfg;
// Keyed by name, so asking twice for the same name returns the same pointer.
std::map<std::string, std::unique_ptr<zlog_category_t>> g_categories;

// A level with no name is shown as "INFO".
const char *level_text(int level)
{
    for (const level_name &l : kLevels) {
        if (l.level == level) {
            return l.name;
        }
    }
    return "INFO";
}

// Stripping '\r' lets files with CRLF line endings parse. A blank line becomes empty.
std::string trim(const std::string &s)
{
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) {
        return {};
    }
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// "name = "pattern"" -> formats[name]
bool parse_format(const std::string &line, config &cfg)
{
    // The line is split at its first '='. For example, simple = "%m%n" stores "%m%n" under
    // "simple". A later definition of the same name replaces the earlier one.
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
        return false;
    }
    std::string name = trim(line.substr(0, eq));
    std::string value = trim(line.substr(eq + 1));
    if (name.empty() || value.size() < 2 || value.front() != '"' || value.back() != '"') {
        return false;
    }
    cfg.formats[name] = value.substr(1, value.size() - 2);
    return true;
}

// category.LEVEL "path"; format   |   category.LEVEL >stdout; format
bool parse_rule(const std::string &line, config &cfg)
{
    // The selector ends at the first blank. "mycat.=info" selects category "mycat", exactly INFO.
    size_t sp = line.find_first_of(" \t");
    if (sp == std::string::npos) {
        return false;
    }
    std::string selector = line.substr(0, sp);
    std::string rest = trim(line.substr(sp));
    size_t dot = selector.find('.');
    if (dot == std::string::npos || dot == 0) {
        return false;
    }
    rule r{};
    r.category = selector.substr(0, dot);
    std::string lvl = selector.substr(dot + 1);
    if (!lvl.empty() && lvl[0] == '=') {
        r.exact = true;
        lvl = lvl.substr(1);
    }
    if (lvl == "*") {
        r.level = 0;
    } else {
        for (char &c : lvl) {
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
        }
        r.level = -1;
        for (const level_name &l : kLevels) {
            if (lvl == l.name) {
                r.level = l.level;
            }
        }
        if (r.level < 0) {
            return false;
        }
    }
    std::string fmt_name;
    // The last ';' separates the target from the format name.
    size_t semi = rest.rfind(';');
    std::string target = trim(semi == std::string::npos ? rest : rest.substr(0, semi));
    if (semi != std::string::npos) {
        fmt_name = trim(rest.substr(semi + 1));
    }
    if (target == ">stdout") {
        r.to_stdout = true;
    } else if (target.size() >= 2 && target.front() == '"' && target.back() == '"') {
        std::string raw = target.substr(1, target.size() - 2);
        if (raw.empty()) {
            return false;
        }
        // The path is resolved under the root once, when the configuration is read.
        r.path = vt_path(raw);
    } else {
        return false;
    }
    if (fmt_name.empty()) {
        r.format = "%d(%F %T) %V [%U:%F:%L] %m%n";
    } else {
        // Formats are stored as lines are read, so a format must appear above the rule that names
        // it.
        auto it = cfg.formats.find(fmt_name);
        if (it == cfg.formats.end()) {
            return false;
        }
        r.format = it->second;
    }
    cfg.rules.push_back(r);
    return true;
}

std::unique_ptr<config> load(const char *path)
{
    // The whole file is read into memory before parsing; "e" keeps the descriptor from leaking
    // into exec'd programs.
    FILE *fp = fopen(vt_path(path).c_str(), "re");
    if (fp == nullptr) {
        return nullptr;
    }
    std::string text;
    char buf[1024];
    size_t n = 0;
    while ((n = fread(buf, 1, sizeof(buf), fp)) > 0) {
        text.append(buf, n);
    }
    fclose(fp);
    std::istringstream in(text);
    auto cfg = std::make_unique<config>();
    std::string section;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') {
            continue;
        }
        // A header must be closed and name one of the three sections, or the whole configuration
        // is rejected.
        if (t.front() == '[') {
            if (t.back() != ']') {
                return nullptr;
            }
            section = t.substr(1, t.size() - 2);
            if (section != "global" && section != "formats" && section != "rules") {
                return nullptr;
            }
            continue;
        }
        // Lines under [global] are accepted and ignored. A line before any header matches no
        // section and fails the load.
        bool ok = section == "global" || (section == "formats" && parse_format(t, *cfg)) ||
                  (section == "rules" && parse_rule(t, *cfg));
        if (!ok) {
            return nullptr;
        }
    }
    return cfg;
}

// The clock is read once per call, so each rule gets its own timestamp. An unknown directive is
// copied with its '%', and a trailing lone '%' is copied as is.
void render(std::string &out, const std::string &fmt, int level, const char *file, const char *func, long line,
            const char *msg)
{
    struct timeval tv {
    };
    gettimeofday(&tv, nullptr);
    struct tm tm {
    };
    localtime_r(&tv.tv_sec, &tm);
    for (size_t i = 0; i < fmt.size(); ++i) {
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            out += fmt[i];
            continue;
        }
        char c = fmt[++i];
        switch (c) {
        case 'd': {
            std::string pattern = "%F %T";
            // "%d(%H:%M)" uses the text in parentheses as the strftime pattern. Without a closing
            // ')' the default is used and the '(' text is copied literally.
            if (i + 1 < fmt.size() && fmt[i + 1] == '(') {
                size_t close = fmt.find(')', i + 2);
                if (close != std::string::npos) {
                    pattern = fmt.substr(i + 2, close - i - 2);
                    i = close;
                }
            }
            char buf[256];
            // strftime returns 0 when the result exceeds 256 bytes, so nothing is appended.
            size_t n = strftime(buf, sizeof(buf), pattern.c_str(), &tm);
            out.append(buf, n);
            break;
        }
        case 'V':
            out += level_text(level);
            break;
        case 'm':
            out += msg;
            break;
        case 'n':
            out += '\n';
            break;
        // Outside %d(...), %F is the source file; inside the parentheses it is strftime's date.
        case 'F':
            out += file;
            break;
        case 'U':
            out += func;
            break;
        case 'L':
            out += std::to_string(line);
            break;
        case '%':
            out += '%';
            break;
        default:
            out += '%';
            out += c;
            break;
        }
    }
}
} // namespace

struct zlog_category_t {
    std::string name;
};

int zlog_init(const char *config_path)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (config_path == nullptr) {
        return -1;
    }
    // A bad file leaves the previous configuration in place; existing categories are untouched
    // either way.
    std::unique_ptr<config> cfg = load(config_path);
    if (!cfg) {
        fprintf(stderr, "zlog_init: bad or missing configuration '%s'\n", config_path);
        return -1;
    }
    g_cfg = std::move(cfg);
    return 0;
}

zlog_category_t *zlog_get_category(const char *cname)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_cfg || cname == nullptr || cname[0] == '\0') {
        return nullptr;
    }
    // operator[] inserts an empty slot on first use, filled just below.
    std::unique_ptr<zlog_category_t> &slot = g_categories[cname];
    if (!slot) {
        slot = std::make_unique<zlog_category_t>();
        slot->name = cname;
    }
    return slot.get();
}

// Pointers from zlog_get_category are destroyed here and must be fetched again after the next
// zlog_init.
void zlog_fini()
{
    std::lock_guard<std::mutex> lock(g_lock);
    g_cfg.reset();
    g_categories.clear();
    g_userlog = nullptr;
}

void zlog(zlog_category_t *category, const char *file, size_t filelen, const char *func, size_t funclen, long line,
          int level, const char *format, ...)
{
    (void)filelen;
    (void)funclen;
    if (category == nullptr || format == nullptr) {
        return;
    }
    char msg[2048];
    va_list ap;
    va_start(ap, format);
    // Formatted before taking the lock; text longer than 2047 characters is cut off.
    vsnprintf(msg, sizeof(msg), format, ap);
    va_end(ap);

    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_cfg) {
        return;
    }
    // Every matching rule writes, so one message can reach several outputs.
    for (const rule &r : g_cfg->rules) {
        if (r.category != "*" && r.category != category->name) {
            continue;
        }
        if (r.exact ? level != r.level : level < r.level) {
            continue;
        }
        std::string text;
        render(text, r.format, level, file, func, line, msg);
        if (r.to_stdout) {
            fwrite(text.data(), 1, text.size(), stdout);
            fflush(stdout);
        } else if (FILE *fp = fopen(r.path.c_str(), "ae")) {
            fwrite(text.data(), 1, text.size(), fp);
            fclose(fp);
        }
    }
}
