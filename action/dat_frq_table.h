// Frequency table of the data sources: per data id the frequency the producer
// is asked to run at (word 0) and, per requested frequency, the divisor that
// picks every n-th sample (0: not supported). Board profiles fit the table to
// the GNSS board at start-up; the dual-rate board switches its `raw` row at
// run time.
#pragma once
#include <cstdint>

#include "action/dat_src_types.h"

enum : uint32_t {
    DAT_FRQ_ROW_WORDS = 24,
};

// The table, writable at run time: row = data id, word 0 = source frequency,
// word 1 + f = divisor for a requester at frequency f.
extern uint32_t s_dat_frq_table[DAT_ID_MAX][DAT_FRQ_ROW_WORDS];
// The `raw` rate chosen for the dual-rate board (DAT_FRQ_1HZ or DAT_FRQ_10HZ; 0 before).
extern uint32_t s_raw_max_frq;

// Source frequency of a row; divisor of a requested frequency (0 outside the table).
uint32_t dat_frq_source(uint32_t dat_id);
uint32_t dat_frq_divisor(uint32_t dat_id, uint32_t frq);

// Back to the initial contents (before any board profile).
void dat_frq_table_reset();

// Let the producer of `dat_id` run at `src`: word 0 becomes `src` and the
// divisors follow the rule (requested period over source period, from `src`
// down to the row's slowest supported frequency; `frq_auto` rows keep auto).
void dat_frq_set_source(uint32_t dat_id, uint32_t src);

// Fits the table to the board of the hardware description (platform, board
// count, type of board 0) and sends the board's output interval when the
// profile has one. Reads the stored `raw` frequencies for the boards that
// decide on them.
void dat_frq_apply_board_profile();

// Dual-rate board: the `raw` rate the stored record streams (1..8) and device
// ports (1..16) want, DAT_FRQ_10HZ when any asks for more than 1 Hz, else
// DAT_FRQ_1HZ. The first of the fastest holders is returned when asked for.
uint32_t mng_dat_raw_max_frq_get_ub380(uint32_t *holder_major = nullptr, uint32_t *holder_minor = nullptr);
// True when a record stream or a device port 1..16 other than (major, minor)
// stores a `raw` frequency faster than 1 Hz.
bool dat_raw_fast_wanted_except(uint32_t major, uint32_t minor);
// Dual-rate board: runs `raw` at `rate` (the default profile, then for 10 Hz
// the 10 Hz `raw` row and interval 100).
void dat_frq_set_raw_rate(uint32_t rate);

// Sends the board's base output interval in milliseconds (gnss command 49).
int dat_frq_send_interval(uint32_t ms);
