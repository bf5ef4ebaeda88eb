// FTP push queue: finished record and log files named by the recorder wait in
// a first-in first-out queue; a 99-tick timer starts the head's upload on the
// network workers, a 5-tick action follows it with up to 10 retries, writes
// one line per finished push into the push log and mails a final failure.
#pragma once
#include "framework/vt_action_types.h"
#include <cstdint>

#include "framework/vt_action.h"
#include "sys/net_workers.h"

enum : uint32_t {
    FTP_PUSH_QUEUE_MAX = 100,
    FTP_PUSH_RETRIES = 10,
    FTP_PUSH_TIMER_TICKS = 99,
    FTP_PUSH_POLL_TICKS = 5,
    FTP_PUSH_CHANNELS = 3,

    FTP_PUSH_RESULT_SUCCESS = 0,
    FTP_PUSH_RESULT_FAILURE = 1,
    FTP_PUSH_RESULT_OVERTIME = 2,

    FILE_TO_MNG_CMD_ID__SET_FTP_PUSH_FILE = 356,
};

#define FTP_PUSH_LOG_PATH "/mnt/repo/push_log/ftp_push.log"

#pragma pack(push, 1)
// The recorder's push request.
struct file_set_ftp_push_file_req {
    char record_path[256];
    char log_path[256];
    uint32_t channel; // 1..3
};
#pragma pack(pop)
static_assert(sizeof(file_set_ftp_push_file_req) == 516, "push request is 516 bytes");

// Start-up: empties the queue.
int mng_init__ftp_push_queue();
// Start-up: allocates the queue timer and arms it for 99 ticks.
int mng_check_ftp_push_init();

// The recorder's request: queues one file; no answer. -1 (logged) when the
// queue already holds FTP_PUSH_QUEUE_MAX entries, the running one included.
int file_to_mng_cmd__set_ftp_push_file__parser(const uint8_t *pkg);

// Starts the head's upload when possible: 0 started, MW_FTP_PUT_RUNNING when
// the head is already running, -1 when the queue is empty.
int mng_check_ftp_push();

// Appends one line to the push log; -1 (logged) when it cannot, the log then
// left as it was (no torn line on a full disk).
int record_ftp_push_log(uint32_t channel, uint32_t result, const char *local_file);

// The push-failure alert, passed to the mail alerts as request 407.
int send_record_ftp_push_failure_mail(uint32_t channel, const char *local_file);

// Timeout handlers of the queue timer and of the push action.
int mng_action__check_ftp_push__outtime(vt_action *act, uint32_t entry);
int mng_action__ftp_push_queue__outtime(vt_action *act, uint32_t entry);

// Entries waiting or running.
uint32_t mng_ftp_push_queue_count();
