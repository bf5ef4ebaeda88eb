// The mobile account as the web and the panel set it: its texts end up in the
// modem's dial script, so each must be a single line.
#pragma once
#include <cstdint>

// Stores the account record of `len` bytes; -1 (logged) for a text with a
// control character, or when the store fails.
int req_write_gprs_account(const uint8_t *in, uint32_t len);
