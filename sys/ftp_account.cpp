#include "sys/ftp_account.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "sys/sys_cmd.h"

namespace
{
const char *const kLockFiles[] = {"/etc/passwd+", "/etc/passwd-", "/etc/passwd~",
                                  "/etc/group+",  "/etc/group-",  "/etc/group~"};

// Letters, digits, '_', '.', '-', not starting with '-', at most 32 characters.
bool account_name_ok(const std::string &n)
{
    if (n.empty() || n.size() > 32 || n[0] == '-') {
        return false;
    }
    for (unsigned char c : n) {
        if (!isalnum(c) && c != '_' && c != '.' && c != '-') {
            return false;
        }
    }
    return true;
}

struct passwd_entry {
    std::string name;
    long uid;
};

// Name and user id of every well-formed line of the password database.
bool read_passwd(std::vector<passwd_entry> &out)
{
    FILE *fp = fopen(vt_path("/etc/passwd").c_str(), "r");
    if (fp == nullptr) {
        return false;
    }
    char line[1024];
    while (fgets(line, sizeof(line), fp) != nullptr) {
        char *c1 = strchr(line, ':');
        char *c2 = c1 != nullptr ? strchr(c1 + 1, ':') : nullptr;
        if (c2 == nullptr) {
            continue;
        }
        char *end = nullptr;
        long uid = strtol(c2 + 1, &end, 10);
        if (end == c2 + 1 || *end != ':') {
            continue;
        }
        out.push_back({std::string(line, c1), uid});
    }
    fclose(fp);
    return true;
}
} // namespace

int ftp_account_create(const char *user, const char *password)
{
    if (user == nullptr || password == nullptr || !account_name_ok(user) || strpbrk(password, "\r\n") != nullptr) {
        VT_LOG(VT_LOG_ERROR, "ftp account: user name or password refused\n");
        return -1;
    }
    for (const char *f : kLockFiles) {
        unlink(vt_path(f).c_str());
    }
    std::vector<passwd_entry> entries;
    if (!read_passwd(entries)) {
        VT_LOG(VT_LOG_ERROR, "ftp account: cannot read the password database\n");
        return -1;
    }
    for (const passwd_entry &e : entries) {
        if (e.name == user && e.uid != FTP_ACCOUNT_UID) {
            VT_LOG(VT_LOG_ERROR, "ftp account: user %s exists with user id %ld\n", user, e.uid);
            return -1;
        }
    }
    const sys_cmd_redirect quiet = {.out = "/dev/null", .err = "/dev/null"};
    for (const passwd_entry &e : entries) {
        if (e.uid != FTP_ACCOUNT_UID) {
            continue;
        }
        if (!account_name_ok(e.name)) {
            VT_LOG(VT_LOG_ERROR, "ftp account: odd account name with user id %d left alone\n", FTP_ACCOUNT_UID);
            continue;
        }
        sys_cmd_argv({"deluser", e.name}, quiet);
    }
    // adduser asks for the new password twice on its standard input.
    const std::string input = std::string(password) + "\n" + password + "\n";
    sys_cmd_redirect add = quiet;
    add.input = &input;
    int rc = sys_cmd_argv({"adduser", "-s", "/bin/nologin", "-u", std::to_string(FTP_ACCOUNT_UID), user}, add);
    if (rc != 0) {
        VT_LOG(VT_LOG_ERROR, "ftp account: adduser %s failed: %d\n", user, rc);
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "ftp account: %s created\n", user);
    return 0;
}
