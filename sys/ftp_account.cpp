#include "sys/ftp_account.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "framework/vt_log.h"
#include "framework/vt_path.h"
#include "sys/sys_cmd.h"

namespace
{
const char *const kLockFiles[] = {"/etc/passwd+", "/etc/passwd-", "/etc/passwd~",
                                  "/etc/group+",  "/etc/group-",  "/etc/group~"};

// The account database files that deluser and adduser rewrite.
const char *const kAccountFiles[] = {"/etc/passwd", "/etc/shadow", "/etc/group", "/etc/gshadow"};

// A portable user name: a letter or '_' first, then letters, digits, '_', '.'
// and '-', at most 32 characters. "." and ".." and names that a program
// would read as an option are thereby refused: "adduser .." would make the
// FTP account's home the root directory.
bool account_name_ok(const std::string &n)
{
    if (n.empty() || n.size() > 32 || !(isalpha(static_cast<unsigned char>(n[0])) || n[0] == '_')) {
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
    FILE *fp = fopen(vt_path("/etc/passwd").c_str(), "re");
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

struct saved_file {
    std::string path; // resolved
    std::string text;
    struct stat st;
};

bool read_whole(const std::string &path, saved_file &out)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = fstat(fd, &out.st) == 0;
    char buf[4096];
    ssize_t n = 0;
    while (ok && (n = read(fd, buf, sizeof(buf))) > 0) {
        out.text.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    out.path = path;
    return ok && n == 0;
}

// Puts a saved file back in one step (temporary file, same mode and owner, rename).
bool restore(const saved_file &f)
{
    std::string tmp = f.path + ".mng";
    unlink(tmp.c_str());
    int fd = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = write(fd, f.text.data(), f.text.size()) == static_cast<ssize_t>(f.text.size());
    ok = fchmod(fd, f.st.st_mode & 07777) == 0 && ok;
    (void)!fchown(fd, f.st.st_uid, f.st.st_gid);
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(tmp.c_str(), f.path.c_str()) != 0) {
        unlink(tmp.c_str());
        return false;
    }
    return true;
}
} // namespace

int ftp_account_create(const char *user, const char *password)
{
    if (user == nullptr || password == nullptr || !account_name_ok(user) || password[0] == '\0' ||
        strpbrk(password, "\r\n") != nullptr) {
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
    // The old account has to go first (adduser would give the new one another
    // user id), so the database is kept and put back should adduser fail: a
    // failed change never leaves the receiver without its FTP account.
    std::vector<saved_file> saved;
    for (const char *f : kAccountFiles) {
        saved_file s;
        if (read_whole(vt_path(f), s)) {
            saved.push_back(std::move(s));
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
        VT_LOG(VT_LOG_ERROR, "ftp account: adduser %s failed: %d, previous accounts put back\n", user, rc);
        for (const saved_file &f : saved) {
            if (!restore(f)) {
                VT_LOG(VT_LOG_ERROR, "ftp account: cannot put back %s\n", f.path.c_str());
            }
        }
        return -1;
    }
    VT_LOG(VT_LOG_INFO, "ftp account: %s created\n", user);
    return 0;
}
