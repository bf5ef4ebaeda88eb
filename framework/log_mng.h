// Log collector: gathers the text of the seven modules' log rings into one
// file, in module id order, emptying the file when it passes 10 MB.
#pragma once
#include <cstdint>

// Level threshold of a configured LogLevel name: "default"/"debug" 4, "info" 5,
// "warn" 6, "error" 7; -1 for anything else.
int log_level_from_name(const char *name);

// The folder of the collected log: the log file is a plain name inside it.
#define LOG_MNG_DIR "/data/app/log"
// True when `log_file` names a file directly inside LOG_MNG_DIR.
bool log_file_name_ok(const char *log_file);

// Attach the seven rings, store `level` and `console` in each, open `log_file`
// (resolved under MNG_ROOT) for appending: a regular file of ours with one
// name, inside LOG_MNG_DIR, reached through no symlink. Failures print to stderr,
// return -1.
int log_mng_open(uint32_t level, uint32_t console, const char *log_file);

// The main-loop task: 0 when text was written or the file emptied, else -1.
int log_mng_task();

// Detach the rings and close the file.
void log_mng_close();

// Size above which the collected file is emptied.
constexpr long kLogFileLimit = 10L * 1048576L;
