// A small file system for tests of a full disk: runs a body in a child process
// that sees an empty tmpfs of a few pages mounted over a directory (its own user
// and mount namespaces: no other process sees the mount, nothing needs root).
#pragma once
#include <cstddef>
#include <functional>
#include <string>

// Status of the child: 0 when `body` returned true, 1 when it returned false
// (its gtest failures are printed by the child), kSmallDiskUnavailable when
// the namespaces or the mount are not allowed here.
constexpr int kSmallDiskUnavailable = 77;
int run_on_small_disk(const std::string &dir, size_t kib, const std::function<bool()> &body);

// Fills the file system of `dir` with a file named `name` until a write fails
// with ENOSPC; true when it did. Removing the file gives the space back.
bool fill_disk(const std::string &dir, const std::string &name = ".filler");
