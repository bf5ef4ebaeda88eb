// Recorder family: reports from the recorder (module 4), never answered.
#include <iterator>

#include "action/mng_action__ftp_push.h"
#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"

namespace
{
// A finished record file waits for its FTP push; the queue reads the request whole.
req_reply set_ftp_push_file(const req_ctx &ctx)
{
    return file_to_mng_cmd__set_ftp_push_file__parser(ctx.pkg) == 0 ? reply_none() : reply_drop();
}

const req_row kFileRows[] = {
    {.cmd_id = FILE_TO_MNG_CMD_ID__SET_FTP_PUSH_FILE,
     .verb = "set_ftp_push_file",
     .shape = REQ_CUSTOM,
     .parser = set_ftp_push_file,
     .no_answer = true},
};
} // namespace

const req_table kFileTable = {&kFamilyFile, kFileRows, std::size(kFileRows)};
