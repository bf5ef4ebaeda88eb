#include "framework/vt_path.h"

#include <cstdlib>

std::string vt_path_root()
{
    const char *root = std::getenv("MNG_ROOT");
    if (root == nullptr || root[0] == '\0') {
        return {};
    }
    std::string r(root);
    while (r.size() > 1 && r.back() == '/') {
        r.pop_back();
    }
    if (r == "/") {
        return {};
    }
    return r;
}

std::string vt_path(const char *path)
{
    if (path == nullptr) {
        return {};
    }
    if (path[0] != '/') {
        return path;
    }
    return vt_path_root() + path;
}
