// Transcripts: recorded conversations with the real manager, one file per
// command id (tests/transcripts/<family>/<id>_<verb>.t), played by one driver.
//
// A file is a list of lines; '#' starts a comment. Module names are gnss, dsm,
// misc, file, ui, cgi (or 1..6). Payload items are mngctl's: --u8 N, --u16 N,
// --u32 N, --i32 N, --f32 X, --f64 X, --str TEXT, --strn W TEXT, --hex HEX.
//
//   @hw platform2                 the manager starts with etc/hw/platform2.sys
//   @conf Path.To.Key JSON        ... with this value in the configuration (a bare
//                                 word that is not JSON is a text value)
//   @file /abs/path TEXT          ... with this file in the root
//   @script /abs/path             ... with a recording script there (called NAME ...)
//   @startup [MODULE...]          keep what the peers (or only the modules named)
//                                 received during start-up (other transcripts
//                                 begin with empty inboxes)
//   cgi ask 25 --u8 12            cgi asks id 25 (a fresh act_id)
//   gnss expect 44 --u8 12        the next packet gnss receives is id 44 with exactly
//                                 these payload bytes; "anyorder" takes the first
//                                 packet 44 wherever it is among gnss's packets
//   cgi expect 48 size 20 zeros   size and all-zero payload; "size N" with items
//                                 checks the payload begins with them
//   gnss answer 7 --u32 1         answer the ask gnss last received, its act_id
//   gnss rule 44 7 --u32 1        gnss answers every later ask 44 with id 7
//   cgi none [MS]                 nothing at all reaches cgi within MS (300)
//   gnss skip ID [MS]             one packet ID must come within MS (300), wherever
//                                 it is among gnss's packets; it is not checked
//   conf Path.To.Key JSON         the saved configuration holds the value (waits for the save)
//   called PROG ARG...            a stub is called (within 6 s) with exactly this argument vector,
//                                 after the call of PROG that the previous line matched
//                                 ($root/path: a path under the sandbox root)
//   notcalled PROG                no call of PROG so far
//   file /abs/path contains TEXT  (or lacks TEXT) a file under the root
//   log contains TEXT             the manager's output or log file holds TEXT
//   sleep MS
//
// At the end, every packet any module received must have been taken by a line:
// a packet nobody expected fails the transcript.
// An answer must carry the act_id of an ask of this transcript not answered
// yet (each is answered once); an ask from the manager may carry any act_id (its own action id), which the
// next "answer" of that module uses. Every file is played against a fresh
// manager.
#pragma once
#include <string>
#include <vector>

struct TranscriptLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
};

struct Transcript {
    std::string path;
    std::vector<TranscriptLine> options; // '@' lines
    std::vector<TranscriptLine> steps;
};

// Splits a line into words; "double quotes" group words, \" and \\ escape.
std::vector<std::string> transcript_words(const std::string &line, std::string *err);
// Reads a transcript file; false with a message naming the line on a syntax error.
bool transcript_load(const std::string &path, Transcript *out, std::string *err);
// Every *.t file under a directory, sorted by the leading id then name.
std::vector<std::string> transcript_files(const std::string &dir);
