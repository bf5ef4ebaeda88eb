// User log: a small layer with the calls of the user-event logging library the
// receiver uses, reading the subset of its configuration file format that the
// receiver needs:
//   [global]   accepted, keys ignored
//   [formats]  name = "pattern" with %d(strftime) %d %V %m %n %F %U %L %%
//   [rules]    category.LEVEL "file path"; format     (LEVEL, =LEVEL, *)
//              category.LEVEL >stdout; format
// Paths of rules resolve under MNG_ROOT.
#pragma once
#include <cstddef>

enum {
    ZLOG_LEVEL_DEBUG = 20,
    ZLOG_LEVEL_INFO = 40,
    ZLOG_LEVEL_NOTICE = 60,
    ZLOG_LEVEL_WARN = 80,
    ZLOG_LEVEL_ERROR = 100,
    ZLOG_LEVEL_FATAL = 120,
};

struct zlog_category_t;

int zlog_init(const char *config);
zlog_category_t *zlog_get_category(const char *cname);
void zlog_fini();

void zlog(zlog_category_t *category, const char *file, size_t filelen, const char *func, size_t funclen, long line,
          int level, const char *format, ...) __attribute__((format(printf, 8, 9)));

#define zlog_info(cat, ...)                                                                                            \
    zlog(cat, __FILE__, sizeof(__FILE__) - 1, __func__, sizeof(__func__) - 1, __LINE__, ZLOG_LEVEL_INFO, __VA_ARGS__)

// The process-wide user-log category opened at start-up (nullptr until then).
extern zlog_category_t *g_userlog;
