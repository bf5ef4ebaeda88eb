/*
 * Checks that vt_path maps an absolute path under the root named by MNG_ROOT, folding "." and ".."
 * so that the result never climbs above that root. Relative paths, empty input, an unset or empty
 * root, and the real root "/" all come back unchanged. One table drives every case. The variable
 * is set or unset for each row, then restored at the end so later tests see the environment as it
 * was.
 */
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>

#include "framework/vt_path.h"

TEST(VtPath, ResolvesAbsolutePathsUnderTheRoot)
{
    struct Case {
        const char *root; // nullptr: unset
        const char *in;
        const char *out;
    } cases[] = {
        {nullptr, "/data/app/conf/q19.cfg", "/data/app/conf/q19.cfg"},
        {"", "/update/hw/sys", "/update/hw/sys"},
        {"/", "/etc/hostapd.conf", "/etc/hostapd.conf"},
        {"/tmp/sb", "/data/app/conf/q19.cfg", "/tmp/sb/data/app/conf/q19.cfg"},
        {"/tmp/sb//", "/tmp/mail1.txt", "/tmp/sb/tmp/mail1.txt"},
        {"/tmp/sb", "relative/q19.cfg", "relative/q19.cfg"},
        {"/tmp/sb", "", ""},
        // ".." never leaves the root: it stops there, as in a chroot.
        {"/tmp/sb", "/../etc/shadow", "/tmp/sb/etc/shadow"},
        {"/tmp/sb", "/data/app/log/../../../../../etc/passwd", "/tmp/sb/etc/passwd"},
        {"/tmp/sb", "/data/./app/log/../q19.log", "/tmp/sb/data/app/q19.log"},
        {"/tmp/sb", "/data/app/..", "/tmp/sb/data/"},
        {"/tmp/sb", "/..", "/tmp/sb/"},
        {"/tmp/sb", "/data//app/conf/", "/tmp/sb/data//app/conf/"}, // nothing to resolve: as given
        {"/tmp/sb", "/data/..hidden/.x", "/tmp/sb/data/..hidden/.x"},
        {"/tmp/sb", "../outside", "../outside"},   // relative: the working directory's business
        {"/", "/../etc/passwd", "/../etc/passwd"}, // the real root: the kernel resolves it
    };
    // The value is copied into a std::string because the setenv and unsetenv calls below may
    // overwrite the storage that getenv's pointer refers to.
    const char *saved = getenv("MNG_ROOT");
    std::optional<std::string> old = saved != nullptr ? std::optional<std::string>(saved) : std::nullopt;
    for (const Case &c : cases) {
        if (c.root == nullptr) {
            unsetenv("MNG_ROOT");
        } else {
            setenv("MNG_ROOT", c.root, 1);
        }
        // The message names the root and input of a failing row, because the loop keeps going past
        // failures.
        EXPECT_EQ(vt_path(c.in), c.out) << "root=" << (c.root ? c.root : "(unset)") << " in=" << c.in;
    }
    if (old) {
        setenv("MNG_ROOT", old->c_str(), 1);
    } else {
        unsetenv("MNG_ROOT");
    }
}
