// The FTP account of the receiver: a system user with user id 1006 that
// vsftpd's local logins use.
#pragma once

enum : int {
    FTP_ACCOUNT_UID = 1006,
};

// Removes stale password-database lock files, deletes every account with
// user id 1006 and creates `user` with `password` (given on the program's
// standard input, never on a command line or in a log line).
// -1 without any change when `user` exists with another user id, is not a
// plain account name, or the password holds a line break.
int ftp_account_create(const char *user, const char *password);
