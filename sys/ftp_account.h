// The FTP account of the receiver: a system user with user id 1006 that
// vsftpd's local logins use.
#pragma once

enum : int {
    FTP_ACCOUNT_UID = 1006,
};

// Removes stale password-database lock files, deletes every account with
// user id 1006 and creates `user` with `password` (given on the program's
// standard input, never on a command line or in a log line). When adduser
// fails, the account files are put back as they were before the deletions.
// -1 without any change when `user` exists with another user id, is not a
// portable user name (a letter or '_' first, then letters, digits, '_', '.',
// '-'), or the password is empty or holds a line break.
int ftp_account_create(const char *user, const char *password);
