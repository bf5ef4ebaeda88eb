// File-system root seam: every absolute path the manager opens, runs or hands
// to a command is resolved under $MNG_ROOT (unset or empty means "/").
#pragma once
#include <string>

// The root directory without a trailing slash ("" for the real root).
std::string vt_path_root();

// `path` under the root when it is absolute; relative paths stay as they are.
std::string vt_path(const char *path);
inline std::string vt_path(const std::string &path)
{
    return vt_path(path.c_str());
}
