#include "framework/vt_path.h"

#include <cstdlib>
#include <cstring>
#include <vector>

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

namespace
{
// True when `path` has a "." or ".." component.
bool has_dot_component(const char *path)
{
    for (const char *p = path; (p = std::strstr(p, "/.")) != nullptr; ++p) {
        const char *c = p + 2;
        if (*c == '.') {
            ++c;
        }
        if (*c == '/' || *c == '\0') {
            return true;
        }
    }
    return false;
}

// "." and ".." resolved by name, as a chroot would: ".." at the top stays at
// the top, so the result never leaves the root whatever the input.
std::string normalised(const char *path)
{
    std::vector<std::string> parts;
    bool dir = false; // the path names a directory: keep its trailing "/"
    for (const char *p = path; *p != '\0';) {
        while (*p == '/') {
            ++p;
        }
        size_t n = std::strcspn(p, "/");
        std::string part(p, n);
        p += n;
        if (part.empty()) {
            dir = true;
            continue;
        }
        dir = part == "." || part == "..";
        if (part == ".." && !parts.empty()) {
            parts.pop_back();
        } else if (!dir) {
            parts.push_back(part);
        }
    }
    std::string out;
    for (const std::string &part : parts) {
        out += "/" + part;
    }
    if (out.empty() || dir) {
        out += "/";
    }
    return out;
}
} // namespace

std::string vt_path(const char *path)
{
    if (path == nullptr) {
        return {};
    }
    if (path[0] != '/') {
        return path;
    }
    std::string root = vt_path_root();
    // On the board the root is "/" and the kernel resolves ".." itself.
    if (root.empty() || !has_dot_component(path)) {
        return root + path;
    }
    return root + normalised(path);
}
